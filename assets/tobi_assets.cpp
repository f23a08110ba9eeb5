// SPDX-License-Identifier: GPL-3.0-or-later
// The library tobi_assets exists to carry the game's pictures as Qt resources (see
// CMakeLists.txt); this file only gives the library a body to build from.

// SPDX-License-Identifier: GPL-3.0-or-later
// Test main for the audio backend: runs on SDL's dummy driver unless the test chose another.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Looping tunes from note lists. A tune file declares its tempo and metre, its instruments,
// patterns of notes in whole bars, and one or more tracks that string patterns together:
//
//   tempo 116                 quarter notes a minute
//   meter 4                   quarter notes a bar
//   rate 22050
//   peak 0.8
//   instrument lead wave=pulse duty=0.25 attack=0.01 decay=0.2 sustain=0.5 release=0.05 gain=0.5
//   instrument kick kind=kick gain=0.9
//   pattern tune-a
//   | D5/4 F#5/8 A5/8 D6/4 r/4 | D4,F#4,A4/2. r/4 |
//   end
//   track lead tune-a*2 tune-b
//
// A note is PITCHES/LENGTH[@VELOCITY]: pitches are a note name, a chord "D4,F#4,A4", "r" for a
// rest or "x" for a drum hit; a length is 1 2 4 8 16 (whole to sixteenth), "." adds half, "t"
// makes a triplet, "+" ties lengths ("2+8"). "|" checks that the bar is full. Every note,
// drums included, dies away before the end, so the file loops without a click.
#pragma once

#include "Effect.h"

#include <string>

// Throws SourceError (file:line) on any mistake in the source.
Sound renderTune(const std::string& path);

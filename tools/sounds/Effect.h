// SPDX-License-Identifier: GPL-3.0-or-later
// Sound effects from parameter files: a list of layers (tones, noises, clicks, crowds) mixed
// into one mono sound. Each line is "KIND key=value ...":
//
//   rate 44100          samples per second
//   length 0.45         seconds; no layer may go past it
//   peak 0.9            the loudest sample after normalising (0..1)
//   tone  at=0 dur=0.1 wave=sine freq=0:150,0.1:50 amp=0:0,0.003:1,0.1:0
//   noise at=0 dur=0.3 filter=lowpass cutoff=0:2500,0.3:300 decay=0.08
//   clicks at=0 dur=1 density=300 click=0.004 filter=bandpass cutoff=2000 q=1.5
//   crowd at=0 dur=2 voices=30 low=110 high=260 vowel=a bend=0:1,2:1.1
//
// Keys every layer takes: at, dur, gain, amp (curve), decay (s), repeat, every (s), seed,
// filter, cutoff (curve), q, hp (a fixed high-pass, Hz). Curves are "t:v,t:v,..." or a number.
#pragma once

#include <string>
#include <vector>

struct Sound {
    int rate = 44100;
    std::vector<double> samples;
};

// Throws SourceError (file:line) on any mistake in the source.
Sound renderEffect(const std::string& path);

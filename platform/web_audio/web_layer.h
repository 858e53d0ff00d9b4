#pragma once
// What the web audio layer offers beside the BASS_* calls: for its timer and
// for the page's test hooks.
#include <cstdint>

// Queues music up to the look-ahead; the browser's timer calls it so that a
// page that stops drawing frames does not let the sound run dry.
void webAudioTopUp();

// The music frame (44,100 a second, counted on through loops) at which the
// last spectrum reading ended; negative while the music had not started
// there; -1 before any reading.
int64_t webAudioHeardFrame();

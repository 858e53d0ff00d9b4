#pragma once
// The audio layer's calls answered offline, for the capture tool: the stream
// is the music's timeline, decoded as the clock moves on, the millisecond clock is whatever the tool sets,
// and the spectrum and level are analysed at the matching position of the
// decoded stream with the same analysis the live layer uses. Or, when a
// recorded signals file is replayed, they are that file's values.
// Does not do: sound output, more than one stream.
#include <cstdint>

class MusicTimeline;
struct SignalsRecord;

void offlineUseMusic(MusicTimeline* music);           // what BASS_StreamCreateFile opens
void offlineReplay(const SignalsRecord* record);      // non-null: answers come from it
void offlineSetClock(uint32_t ms);                    // what timeGetTime gives
uint32_t offlineLastLevelWord();                      // the word the last level call gave

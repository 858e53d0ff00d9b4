#include "fake_layer.h"

#include <cmath>
#include <cstring>
#include <string>

#include "bass/bass.h"
#include "win/win.h"

FakeLayer fake;

namespace {
void note(const std::string& call) {
    fake.calls.push_back(call);
}
}  // namespace

DWORD BASS_GetVersion() {
    note("GetVersion");
    return fake.version;
}

BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* window) {
    // The window is noted only as present or null, because a handle's value differs from run to
    // run.
    note("Init " + std::to_string(device) + " " + std::to_string(freq) + " " + std::to_string(flags) +
         (window ? " window" : " null"));
    return fake.initResult;
}

int BASS_ErrorGetCode() {
    note("ErrorGetCode");
    return fake.errorCode;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) {
    // The file argument is read as a C string whatever `mem` says, so it must not be null.
    note("StreamCreateFile " + std::to_string(mem) + " " + static_cast<const char*>(file) + " " +
         std::to_string(offset) + " " + std::to_string(length) + " " + std::to_string(flags));
    return fake.stream;
}

BOOL BASS_SetVolume(DWORD volume) {
    note("SetVolume " + std::to_string(volume));
    return 1;
}

BOOL BASS_Start() {
    note("Start");
    return 1;
}

BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags) {
    note("StreamPlay " + std::to_string(handle) + " " + std::to_string(flush) + " " + std::to_string(flags));
    return 1;
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
    note("ChannelGetData " + std::to_string(handle) + " " + std::to_string(length));
    // The buffer must hold 1024 floats; `length` is recorded but does not limit the writes.
    float* bins = static_cast<float*>(buffer);
    if (fake.dataResult == 0xFFFFFFFFu) {
        // A failing call may leave anything behind.
        for (int i = 0; i < 1024; ++i) bins[i] = std::nanf("");
    } else {
        for (int i = 0; i < 1024; ++i) bins[i] = fake.spectrumValue;
        if (fake.spectrumNaN) bins[230] = std::nanf("");
    }
    return fake.dataResult;
}

DWORD BASS_ChannelGetLevel(DWORD handle) {
    note("ChannelGetLevel " + std::to_string(handle));
    return fake.levelWord;
}

BOOL BASS_Stop() {
    note("Stop");
    return 1;
}

BOOL BASS_Free() {
    note("Free");
    return 1;
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    note(std::string("MessageBoxA") + (owner ? " owned" : " unowned"));
    // Text and caption are copied, so the caller's buffers may go afterwards.
    fake.boxes.push_back({text, caption, type});
    return IDOK;
}

HWND GetForegroundWindow() {
    note("GetForegroundWindow");
    return nullptr;
}

uint32_t timeGetTime() {
    note("timeGetTime");
    return fake.clock;
}

// The capture's signals-file reader on any bytes, then every record it
// accepts turned into frame signals the way a replay does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/signals.h"
#include "frame_checks.h"
#include "memory_file.h"
#include "signals_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryFile file(data, size);
    if (!file.ok()) return 0;
    std::vector<SignalsRecord> records;
    std::string error;
    const bool read = readSignalsFile(file.path(), records, error);
    if (read != (size > 0 && size % kSignalsRecordBytes == 0)) __builtin_trap();
    if (!read && error.empty()) __builtin_trap();  // a refusal always says why

    FrameSignals signals;
    SignalRandom random;
    for (const SignalsRecord& r : records) {
        std::memcpy(signals.spectrum, r.spectrum, sizeof signals.spectrum);
        cleanSpectrum(signals.spectrum, 4096);
        deriveSignals(signals, r.elapsed, levelFromWord(r.levelWord), random);
        if (r.downs != 0) stepCardSelector(signals);  // how many steps a count makes is the key drain's concern
        checkSignals(signals);
    }
    return 0;
}

// The capture's signals-file reader on any bytes, then every record it
// accepts turned into frame signals the way a replay does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "audio/signals.h"
#include "frame_checks.h"
#include "memory_file.h"
#include "signals_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryFile file(data, size);
    if (!file.ok()) return 0;
    SignalsReader reader;
    std::string error;
    const bool whole = size > 0 && size % kSignalsRecordBytes == 0;
    if (!reader.open(file.path(), error)) {
        if (whole || error.empty()) __builtin_trap();  // refused only with a reason, and only when not whole
        return 0;
    }
    if (!whole || reader.count() != int64_t(size / kSignalsRecordBytes)) __builtin_trap();

    FrameSignals signals;
    SignalRandom random;
    SignalsRecord r;
    int64_t records = 0;
    int got;
    while ((got = reader.next(r, error)) == 1) {
        ++records;
        std::memcpy(signals.spectrum, r.spectrum, sizeof signals.spectrum);
        cleanSpectrum(signals.spectrum, 4096);
        deriveSignals(signals, r.elapsed, levelFromWord(r.levelWord), random);
        if (r.downs != 0) stepCardSelector(signals);  // how many steps a count makes is the key drain's concern
        checkSignals(signals);
    }
    if (got != 0 || records != reader.count()) __builtin_trap();
    return 0;
}

// Three turned copies in one pass: layer 1 one way into layer 0, the other way
// into layer 3, and the glow into layer 6. Nearest-entry lookup, no bounds
// check: negative remainders read the region before the source on purpose.
#include <cmath>

#include "render/arith.h"
#include "render/plane_bank.h"
#include "render/reference/stages.h"
#include "render/stages.h"

namespace {

struct Turn {
    double c, s;
};

// Source entry index relative to the source plane. The rems bound it to
// -63,999..63,999, which stays inside the bank for either source.
inline int32_t sourceIndex(double x, double y, Turn t) {
    const int32_t Y = kx::truncs((y * t.c - x * t.s) + 100.0);
    const int32_t X = kx::truncs((x * t.c + y * t.s) + 160.0);
    return kx::rem(Y, 200) * 320 + kx::rem(X, 320);
}

}  // namespace

namespace reference {

void rotationStage(int32_t elapsedTime) {
    const double t = elapsedTime;
    const double a1 = t * 0.002;
    const double a2 = t * -0.002;
    const double a3 = t * (-1.0 / 3000.0);
    const Turn first{std::cos(a1), std::sin(a1)};
    const Turn opposite{std::cos(a2), -std::sin(a1)};  // sine of the first angle, negated
    const Turn third{std::cos(a3), std::sin(a3)};

    int32_t* const b = planeBank;
    int32_t* const layer1 = b + bank::layer(1);
    const int32_t* const glow = b + bank::kGlow;
    int32_t* dst0 = b + bank::layer(0) + 63999;
    int32_t* dst3 = b + bank::layer(3) + 63999;
    int32_t* dst6 = b + bank::layer(6) + 63999;

    for (int r = 199; r >= 0; --r) {
        const double y = r - 99;
        for (int c = 319; c >= 0; --c) {
            const double x = c - 160;
            // Step order matters: step 2 may read the entry step 1 just wrote.
            *dst0-- = layer1[sourceIndex(x, y, first)];
            *dst3-- = layer1[sourceIndex(x, y, opposite)];
            *dst6-- = glow[sourceIndex(x, y, third)];
        }
    }
}

}  // namespace reference

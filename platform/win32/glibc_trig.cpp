// sin, cos and sincos for the Windows build (the compiler turns a sine and a
// cosine of one angle into sincos). The C runtime's work on the x87
// (fsin, fcos), which rounds differently from glibc in about one in 25 of the
// show's angles, and each difference can move a pixel of the turned
// drawings. These are glibc's own, compiled from Debian's source
// (scripts/win32_libs.sh), one variant per code path, chosen per processor
// exactly as glibc chooses: so the picture is the Linux build's on the same
// machine. They take the place of the runtime's by being linked first.
extern "C" {
double kx52_glibc_sin_sse2(double);
double kx52_glibc_cos_sse2(double);
double kx52_glibc_sin_fma(double);
double kx52_glibc_cos_fma(double);
double kx52_glibc_sin_fma4(double);
double kx52_glibc_cos_fma4(double);
}

namespace {

struct Variant {
    double (*sin)(double);
    double (*cos)(double);
};

Variant chosen() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2"))
        return {kx52_glibc_sin_fma, kx52_glibc_cos_fma};
    if (__builtin_cpu_supports("fma4")) return {kx52_glibc_sin_fma4, kx52_glibc_cos_fma4};
    return {kx52_glibc_sin_sse2, kx52_glibc_cos_sse2};
}

const Variant& variant() {
    static const Variant v = chosen();
    return v;
}

}  // namespace

extern "C" double sin(double x) { return variant().sin(x); }
extern "C" double cos(double x) { return variant().cos(x); }
// glibc's sincos gives exactly its sin and cos.
extern "C" void sincos(double x, double* s, double* c) {
    *s = variant().sin(x);
    *c = variant().cos(x);
}

/* glibc's sine and cosine (and both at once) as the Windows build compiles them (built for this
   machine by trig_test.sh, with the same sources, flags and choice of code
   path) against this machine's own libm, at every angle the turned drawings
   use for elapsed times from -FROM to TO ms. Prints the count of differing
   results; exits 1 if there is any. */
#define _GNU_SOURCE
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

double kx52_sin(double);
double kx52_cos(double);
void kx52_sincos(double, double*, double*);

static int same(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

int main(int argc, char** argv) {
    const long from = argc > 1 ? atol(argv[1]) : 0, to = argc > 2 ? atol(argv[2]) : 0;
    long checked = 0, differ = 0;
    for (long t = -from; t <= to; ++t) {
        const double td = (double)t;
        /* the angles of the rotation stage, rounded to doubles as there */
        volatile double angles[3] = {td * 0.002, td * -0.002, td * (-1.0 / 3000.0)};
        for (int i = 0; i < 3; ++i) {
            const double a = angles[i];
            if (!same(kx52_sin(a), sin(a))) {
                if (differ++ < 5) printf("sin(%.17g) differs (t = %ld)\n", a, t);
            }
            if (!same(kx52_cos(a), cos(a))) {
                if (differ++ < 5) printf("cos(%.17g) differs (t = %ld)\n", a, t);
            }
            double s, c, ls, lc;
            kx52_sincos(a, &s, &c);
            sincos(a, &ls, &lc);
            if (!same(s, ls) || !same(c, lc)) {
                if (differ++ < 5) printf("sincos(%.17g) differs (t = %ld)\n", a, t);
            }
            checked += 4;
        }
    }
    printf("%ld results checked, %ld differ from libm\n", checked, differ);
    return differ ? 1 : 0;
}

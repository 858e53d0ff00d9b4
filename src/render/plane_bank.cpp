/*
 * Gives the bank and its row table their single static storage.
 */
#include "render/plane_bank.h"

int32_t planeBank[bank::kSize];
int32_t rowStart[200];

// The program never leaves round-to-nearest, and SSE2 doubles have no
// precision control: nothing to set or restore.
#define SET_RESTORE_ROUND_53BIT(mode) do { } while (0)

/*
 * Defines the one script and record that the doubles share, and resets both together.
 */
#include "show_record.h"

ShowScript script;
ShowRecord record;

void resetShow() {
    script = ShowScript{};
    record = ShowRecord{};
}

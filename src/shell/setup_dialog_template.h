#pragma once
// The set-up dialog's template, resource 101, and the ids of its controls.
#include "dialog/dialog_template.h"

constexpr unsigned kSetupDialogId = 101;
constexpr int kSoundBoxId = 1000;
constexpr int kFullscreenBoxId = 1001;

extern const DialogTemplate kSetupDialogTemplate;

// A keyboard for tests on a Wayland compositor: joins the seat as a virtual
// keyboard (zwp_virtual_keyboard_v1) with a full US keymap and real evdev key
// codes, then presses the keys named on each line read from a FIFO, until
// the line "quit" or the compositor goes.
//   virtual_keyboard FIFO     lines like "Return", "Down Escape", "Alt_L+Return"
// Each name is an XKB key name; "A+B" holds A while B is pressed. Prints
// "ready" once the keymap is sent, and "done" after each line has reached
// the compositor. wtype would not do: its keymap holds only the keys it types,
// which GTK ignores, and it leaves the seat after every run.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"

static struct wl_seat* seat;
static struct zwp_virtual_keyboard_manager_v1* manager;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && seat == NULL) {
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        manager = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
    }
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

struct keyboard {
    struct wl_display* display;
    struct zwp_virtual_keyboard_v1* device;
    struct xkb_keymap* keymap;
    struct xkb_state* state;
};

// The key that gives this keysym without a modifier, as XKB numbers it.
static xkb_keycode_t find_key(struct xkb_keymap* keymap, const char* name) {
    const xkb_keysym_t wanted = xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS);
    if (wanted == XKB_KEY_NoSymbol) return 0;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
        const xkb_keysym_t* syms = NULL;
        const int n = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms);
        for (int i = 0; i < n; ++i) {
            if (syms[i] == wanted) return code;
        }
    }
    return 0;
}

// A press or release, with the modifier state it leaves, as a real keyboard
// would send them.
static void send_key(struct keyboard* k, xkb_keycode_t code, int pressed) {
    zwp_virtual_keyboard_v1_key(k->device, now_ms(), code - 8,
                                pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    xkb_state_update_key(k->state, code, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_modifiers(k->device, xkb_state_serialize_mods(k->state, XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(k->state, XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(k->state, XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(k->state, XKB_STATE_LAYOUT_EFFECTIVE));
}

// One "A+B+C" chord: pressed in order, released in reverse. False on an
// unknown name, before anything is pressed.
static int press_chord(struct keyboard* k, char* chord) {
    xkb_keycode_t codes[8];
    int n = 0;
    for (char* name = strtok(chord, "+"); name != NULL && n < 8; name = strtok(NULL, "+")) {
        codes[n] = find_key(k->keymap, name);
        if (codes[n] == 0) {
            fprintf(stderr, "virtual_keyboard: no key gives %s\n", name);
            return 0;
        }
        ++n;
    }
    for (int i = 0; i < n; ++i) send_key(k, codes[i], 1);
    wl_display_roundtrip(k->display);
    for (int i = n - 1; i >= 0; --i) send_key(k, codes[i], 0);
    return wl_display_roundtrip(k->display) >= 0;
}

static int send_keymap(struct keyboard* k) {
    char* text = xkb_keymap_get_as_string(k->keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (text == NULL) return 0;
    const size_t size = strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    int ok = fd >= 0 && write(fd, text, size) == (ssize_t)size;
    free(text);
    if (ok) zwp_virtual_keyboard_v1_keymap(k->device, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
    if (fd >= 0) close(fd);
    return ok && wl_display_roundtrip(k->display) >= 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: virtual_keyboard FIFO\n");
        return 2;
    }
    // Read and write: the FIFO stays open between writers, so no end of file.
    FILE* fifo = fopen(argv[1], "r+");
    if (fifo == NULL) {
        fprintf(stderr, "virtual_keyboard: cannot open %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    struct keyboard k = {0};
    k.display = wl_display_connect(NULL);
    if (k.display == NULL) {
        fprintf(stderr, "virtual_keyboard: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(k.display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(k.display);
    if (seat == NULL || manager == NULL) {
        fprintf(stderr, "virtual_keyboard: the compositor offers no %s\n", seat == NULL ? "seat" : "virtual keyboard");
        return 1;
    }
    struct xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const struct xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
    k.keymap = context != NULL ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
    if (k.keymap == NULL) {
        fprintf(stderr, "virtual_keyboard: cannot compile a US keymap\n");
        return 1;
    }
    k.state = xkb_state_new(k.keymap);
    k.device = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
    if (!send_keymap(&k)) {
        fprintf(stderr, "virtual_keyboard: the keymap did not reach the compositor\n");
        return 1;
    }
    printf("ready\n");
    fflush(stdout);

    char line[256];
    while (fgets(line, sizeof line, fifo) != NULL) {
        line[strcspn(line, "\n")] = '\0';
        if (strcmp(line, "quit") == 0) break;
        for (char* save = NULL, *chord = strtok_r(line, " ", &save); chord != NULL; chord = strtok_r(NULL, " ", &save)) {
            if (!press_chord(&k, chord) && wl_display_get_error(k.display) != 0) {
                fprintf(stderr, "virtual_keyboard: the compositor went away\n");
                return 1;
            }
        }
        printf("done\n");
        fflush(stdout);
    }
    zwp_virtual_keyboard_v1_destroy(k.device);
    wl_display_roundtrip(k.display);
    xkb_state_unref(k.state);
    xkb_keymap_unref(k.keymap);
    xkb_context_unref(context);
    wl_display_disconnect(k.display);
    return 0;
}

// SPDX-License-Identifier: MIT
// The calls between the web player and its page (library.js, page.js).
// The page queues the browser's events; the player takes them one by one,
// draws into the page's canvas, sleeps until a deadline or an event, and
// hands the speaker's tone and its play state to the page.
#pragma once

#include <cstdint>

namespace pav::web {

enum EventType : int32_t { kKeyDown = 1, kKeyUp = 2, kMouseMove = 3, kMouseButtons = 4, kResize = 5, kFocus = 6, kGoTo = 7, kStop = 8 };

// One event as the page writes it.  Resize gives the room for the screen
// in device pixels in x and y; GoTo asks for a label
// (pav_web_goto_label), Stop ends the run.
struct Event {
  int32_t type = 0;
  int32_t usage = 0;  // the key's USB HID usage
  int32_t mods = 0;   // modifier bits of frontends/keyboard.h
  int32_t x = 0, y = 0;
  int32_t buttons = 0;  // 1 left, 2 right, 4 middle
  int32_t repeat = 0;
  char text[8] = {};  // what a key press types, UTF-8
};
static_assert(sizeof(Event) == 36);

enum PlayState : int32_t { kStarting = 0, kPlaying = 1, kWaitingForKey = 2, kEnded = 3 };

}  // namespace pav::web

extern "C" {
int pav_web_package_size();
void pav_web_package_copy(uint8_t* to);
// The page's settings: its address after '#' ("scale=1&aspect=square").
void pav_web_settings(char* to, int capacity);
// The canvas's size in device pixels, and where the picture (the cells,
// inside the border band) is in it.
void pav_web_frame(int width, int height, int pictureX, int pictureY, int pictureWidth, int pictureHeight);
// Shows a rectangle of a frame of 0xAABBGGRR pixels, `pitch` pixels a row.
void pav_web_draw(const uint32_t* pixels, int pitch, int x, int y, int w, int h);
// Sleeps until the time has passed (infinite: no limit) or an event comes;
// 1 when an event came.  The program pauses here (Asyncify).
int pav_web_sleep(double milliseconds);
// The next event into out; 0 when there is none.
int pav_web_event(pav::web::Event* out);
void pav_web_tone(int on, double hz);
// A line of the sound log: "TICKS on DIVISOR" or "TICKS off".
void pav_web_sound_log(const char* line);
// The mouse driver shows its pointer: the browser's is hidden over the screen.
void pav_web_pointer(int shown);
void pav_web_state(int state, int status);
// The label of the last GoTo event.
void pav_web_goto_label(char* to, int capacity);
// A wait for a key begins: the ticks since the run began and the screen's
// text (UTF-8, rows as lines).
void pav_web_key_wait(double ticks, const char* text);
// The show stands after this label now.
void pav_web_label(const char* label);
// The show waits in a menu of choices (1) or no longer (0).
void pav_web_menu(int waits);
// The page's clock in milliseconds: the browser's, or faster while the
// page makes its poster.
double pav_web_now();
}

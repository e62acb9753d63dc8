#pragma once

// Tests of the plug-in's window as a user meets it in a DAW: the built BRISKOTANE.vst3 is loaded
// through JUCE's VST3 host, its editor opens in a real desktop window on a virtual X display, and
// xdotool sends real mouse and keyboard input to it. What the host then reads (parameter values,
// latency) is what a DAW would read.
//
//     TEST (SomeWindow, BypassFromTheHeader)
//     {
//         HostedPlugin plugin;                 // loaded, prepared, default preset landed
//         HostWindow window (plugin);          // editor open on the screen, painted
//         XInput input (window);               // points in the editor's own coordinates
//
//         const juce::Rectangle<int> belowHeader { 0, 64, 752, 416 };
//         const auto before = window.settledPluginArea (belowHeader);   // a reference
//         input.click ({ 679, 32 });           // the middle of BYP (654, 15, 50, 34)
//         EXPECT_TRUE (plugin.waitForValue ("Bypass", [] (float v) { return v > 0.5f; }));
//
//         // The dim over the faceplate, once its fade has ended.
//         EXPECT_TRUE (window.waitForChange (before, belowHeader, 0.5f).isValid());
//         window.screenshot ("bypassed");      // <build>/window-shots/bypassed.png
//     }
//
// The pieces:
// - HostedPlugin: one instance, its host-side parameters by name, its saved state, and polls of
//   values, texts and latency with a timeout. The plug-in answers through its own message
//   thread, so host-side values are always polled (waitForValue, waitForText, waitForLatency),
//   never read once before what changes them has been seen to happen.
// - HostWindow: the editor in a desktop window with a title bar; opening waits until the plug-in's
//   own X window is on the screen and painted; close() (or the destructor) deletes the editor
//   before the window. Open a second HostWindow of the same plug-in after close() to reopen.
//   Screenshots of the real screen, the plug-in's area read back as a juce::Image for pixel
//   checks, polls of it (waitForPicture; waitForStillPicture and waitForChange for the end of a
//   fade or a repaint), a reference picture (settledPluginArea), and the keyboard focus
//   (waitForKeyboardFocus).
// - XInput: click, doubleClick, drag, type, key, moveTo. Each returns once the X server has the
//   input; the plug-in handles it, in the order it was sent, when the loop next runs.
// - AudioPump: an audio thread running processBlock of several plug-ins while windows come and go.
// - MessageLoop: pumpUntil (condition, timeout); pumpSteadily and pumpPast, in which stalled turns
//   of the loop do not count; pump (ms).
// - XDisplay: the X server's view (window ids, screen bounds, the window under the pointer, the
//   keyboard focus).
//
// Every test program runs on an X display of its own (run-on-private-display.sh, registered by
// briskotane_add_test in tests/CMakeLists.txt), so its pointer, focus and windows are not shared
// with any other test running at the same time. Add a test file to the window_tests source list
// there, or make a program of its own with briskotane_add_window_test.
//
// Rules that keep these tests honest and stable; one turn of the message loop can stall for a
// second or more (a sanitizer build on a busy machine), and BRISKOTANE_TEST_STALLS makes it do so
// on purpose:
// - Whatever a later line needs is waited for by its own condition with the default timeout,
//   never by a pause: a stalled turn uses up any pause. That holds for checks, for pictures, and
//   for input that lands right only once earlier input has acted: a row of a browser that a
//   click has just opened (wait for the browser's picture), a key after the click that gives the
//   window the keys (waitForKeyboardFocus: a key goes wherever the keys are when it is sent),
//   typing into a dialog that a click opens.
// - The end of a fade is a picture that passed its check and then stood still through turns of
//   the loop that did not stall (waitForStillPicture, waitForChange). Two pictures a fixed time
//   apart agree in the middle of a stalled fade; settledPluginArea alone cannot tell a fade that
//   has not begun from one that has ended, so it is only for a reference before something starts
//   or a picture for the documentation.
// - A check that something did NOT happen waits a time the product defines, with pumpPast (the
//   loop really ran that long), and only after something that must act has shown that the input
//   it is about has been handled (a later key, a click, the pointer lighting a button).
// - A round that needs something to happen within a short time (a window closed while a fade
//   runs) shows from a picture whether it did, and is repeated, or in the end skipped, when a
//   stall spoiled it: a stall never fails the product.
// - Within a gesture, pacing is fine (XInput's drag steps, a double click's gap); never sleep
//   without running the loop: the plug-in's interface runs in it.
// - Keep every plug-in alive (and its AudioPump stopped) until its windows are closed.

#include "window/AudioPump.h"
#include "window/HostWindow.h"
#include "window/HostedPlugin.h"
#include "window/MessageLoop.h"
#include "window/XDisplay.h"
#include "window/XInput.h"

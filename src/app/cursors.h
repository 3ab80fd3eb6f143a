#pragma once

#include <QCursor>

namespace vemo {

/// Cursor numbers under which start-up registers the program's own cursors;
/// the viewing tools pick them by number.
enum CursorNumber : int {
  kCrHand0 = 101,  ///< "CRHAND0": open hand (scroll tool)
  kCrHand2 = 102,  ///< "CRHAND2": closed hand (dragging)
  kCrZoom1 = 103,  ///< "CRZOOM1": magnifier with plus (zoom in)
  kCrZoom2 = 104,  ///< "CRZOOM2": magnifier with minus (zoom out)
  kCrZoom0 = 105,  ///< "CRZOOM0": plain magnifier (zoom tool)
  kCrDrop1 = 106,  ///< "CRDROP1": dropper (pixel colour)
  kCrCrop0 = 107,  ///< "CRCROP0": crop corners
  kCrKros0 = 108,  ///< "CRKROS0": thin cross
  kCrWand0 = 109,  ///< "CRWAND0": magic wand
  kCrWand1 = 110,  ///< "CRWAND1": magic wand with plus
  kCrKros1 = 111,  ///< "CRKROS1": cross with a gap at its centre
};

/// Draws and registers the eleven cursors. Needs a QGuiApplication; calling
/// it again does nothing.
void RegisterCursors();

/// The cursor registered under `number`; the arrow for an unknown number or
/// before `RegisterCursors`.
QCursor CursorByNumber(int number);

/// The resource name of a cursor number ("CRHAND0" for 101), empty when unknown.
const char* CursorName(int number);

}  // namespace vemo

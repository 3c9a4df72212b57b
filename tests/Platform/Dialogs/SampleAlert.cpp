/*
 * Builds the sample stop alert from P-strings and hands it straight to StandardAlert, so the
 * caller gets exactly its result code and the item pressed.
 */
#include "SampleAlert.h"

OSErr ShowSampleStopAlert(DialogItemIndex* itemHit) {
    // AsPString only points into these strings' bytes, so they must stay alive until StandardAlert
    // returns; the detail breaks its lines with "\r".
    const std::string message = PString("Disk caf\x8E is full"),
                      detail = PString("Line one\rLine two"), first = PString("Continue"),
                      second = PString("Stop"), third = PString("Report Bug");
    // In field order: not movable, no help button, no filter, the three titles, the first button
    // as default and the second as cancel, and the default position.
    const AlertStdAlertParamRec param{false,
                                      false,
                                      nullptr,
                                      AsPString(first),
                                      AsPString(second),
                                      AsPString(third),
                                      kAlertStdAlertOKButton,
                                      kAlertStdAlertCancelButton,
                                      kWindowDefaultPosition};
    return StandardAlert(kAlertStopAlert, AsPString(message), AsPString(detail), &param, itemHit);
}

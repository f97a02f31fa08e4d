/*
 * Asks for a face and then its look, and sets the look only once both replies are accepted, so a
 * refused one changes nothing.
 */
#include "edit/faces.h"

#include <string>

#include "core.h"
#include "input/input.h"
#include "screen/display.h"
#include "screen/face.h"

int setface(int, int) {
    std::string name;
    int s = mlreply("Face: ", name, STRING_SIZE);
    if (s != STATUS_TRUE)
        return s;
    int face = facenamed(name);
    if (face < 0) {
        mlwrite("[No such face: %s]", name);
        return STATUS_FALSE;
    }
    std::string text;
    s = mlreply("Look: ", text, STRING_SIZE);
    // Only an abort ends the command here; unlike at the name prompt, STATUS_FALSE goes on and
    // parselook judges the text.
    if (s == STATUS_ABORT)
        return s;
    Look look;
    std::string bad;
    if (!parselook(text, &look, &bad)) {
        mlwrite("[Not a look: %s]", bad);
        return STATUS_FALSE;
    }
    setlook(face, look);
    sgarbf = true;
    return STATUS_TRUE;
}

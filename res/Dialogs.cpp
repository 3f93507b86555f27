#include "Template.h"

extern const DialogTemplate kAnswerDialog;

const DialogTemplate* FindDialogTemplate(int id) {
    static const DialogTemplate* const kAll[] = {&kAnswerDialog};
    for (const DialogTemplate* t : kAll)
        if (t->id == id)
            return t;
    return nullptr;
}

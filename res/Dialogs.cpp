/*
 * Looks a dialog template up by id in a table of pointers; a template left out of that table is
 * not found and gives null.
 */
#include "Template.h"

extern const DialogTemplate kAboutDialog;
extern const DialogTemplate kQuizDialog;
extern const DialogTemplate kAnswerDialog;
extern const DialogTemplate kEditDialog;

const DialogTemplate* FindDialogTemplate(int id) {
    static const DialogTemplate* const kAll[] = {&kAboutDialog, &kQuizDialog, &kAnswerDialog,
                                                 &kEditDialog};
    for (const DialogTemplate* t : kAll)
        if (t->id == id)
            return t;
    return nullptr;
}

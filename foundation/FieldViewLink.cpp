/*
 * Keeps the registered field view and editor link as non-owning pointers, null until a setter is
 * called.
 */
#include "foundation/FieldViewLink.h"

namespace {
IFieldView *gFieldView = nullptr;
IEditorLink *gEditorLink = nullptr;
} // namespace

IFieldView *TheFieldView()
{
    return gFieldView;
}

void SetFieldView(IFieldView *view)
{
    gFieldView = view;
}

IEditorLink *TheEditorLink()
{
    return gEditorLink;
}

void SetEditorLink(IEditorLink *link)
{
    gEditorLink = link;
}

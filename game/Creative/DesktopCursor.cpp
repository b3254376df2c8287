/*
 * Shows the picture at start unless headless or without a picture.
 */
#include "Creative/DesktopCursor.h"

#include "Core/Application.h"
#include "Core/Node.h"

using namespace orrin;

void DesktopCursor::OnStart() {
    if (Application::IsHeadless()) return;
    if (Node* c = customCursor.Get()) c->SetActive(true);
}

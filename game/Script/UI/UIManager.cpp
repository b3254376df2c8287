/*
 * Builds a panel from its template and lists it by name, so later shows reuse it.
 */
#include "Script/UI/UIManager.h"

#include "Core/Node.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"

using namespace orrin;

void UIManager::Init(Node* parent) {
    uiParent.Reset(parent);
    uis.clear();
}

void UIManager::LoadUI(const std::string& name, const std::any& data) {
    std::shared_ptr<NodeTemplate> source = Resources::Load<NodeTemplate>("UI/" + name);
    if (!source) return;
    Node* copy = Instantiate(*source, uiParent.Get());
    if (!copy) return;
    BaseUI* ui = copy->GetComponent<BaseUI>();
    if (!ui) return;
    // OnInit comes before OnShow, so a panel is set up before it receives its data.
    ui->OnInit();
    ui->OnShow(data);
    // Listed last: a load that returned early leaves no entry, and the next OnShowUI tries again.
    uis[name] = Ref<BaseUI>(ui);
}

/*
 * Registers the UI components and their enumerations with a type registry under fixed names.
 * Components go in as a C++ type with a name, enumerations as a list of names paired with integer
 * values. The function keeps no state of its own and writes only to the registry it is given.
 */
#include "UI/UITypes.h"

#include "Core/TypeRegistry.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/CanvasGroup.h"
#include "UI/GridLayoutGroup.h"
#include "UI/HorizontalLayoutGroup.h"
#include "UI/Image.h"
#include "UI/LocalizedText.h"
#include "UI/RectMask2D.h"
#include "UI/RectTransform.h"
#include "UI/ScrollRect.h"
#include "UI/Text.h"
#include "UI/VerticalLayoutGroup.h"

namespace orrin {

void RegisterUITypes(TypeRegistry& registry) {
    // For RectTransform, Text and ScrollRect the name is the same string their TypeName returns;
    // keep the two alike when renaming.
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<LocalizedText>("LocalizedText");
    registry.Register<Button>("Button");
    registry.Register<ScrollRect>("ScrollRect");
    registry.Register<RectMask2D>("RectMask2D");
    registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.Register<GridLayoutGroup>("GridLayoutGroup");

    // The integers are cast from the enumerators, so reordering the enum changes the numbers but
    // not which name belongs to which anchor. LowerCenter, for example, is 7: column 7 % 3 = 1,
    // row 7 / 3 = 2. The list is written by hand, so a new enumerator needs its own entry.
    registry.RegisterEnum<TextAnchor>(
        "TextAnchor", {{"UpperLeft", int(TextAnchor::UpperLeft)},     {"UpperCenter", int(TextAnchor::UpperCenter)},
                       {"UpperRight", int(TextAnchor::UpperRight)},   {"MiddleLeft", int(TextAnchor::MiddleLeft)},
                       {"MiddleCenter", int(TextAnchor::MiddleCenter)}, {"MiddleRight", int(TextAnchor::MiddleRight)},
                       {"LowerLeft", int(TextAnchor::LowerLeft)},     {"LowerCenter", int(TextAnchor::LowerCenter)},
                       {"LowerRight", int(TextAnchor::LowerRight)}});
    // Registered names can differ from the C++ ones: the nested Type goes in as ImageType, which
    // still says what it belongs to outside its class.
    registry.RegisterEnum<Image::Type>("ImageType",
                                       {{"Simple", int(Image::Type::Simple)}, {"Filled", int(Image::Type::Filled)}});
    registry.RegisterEnum<Image::FillMethod>(
        "FillMethod", {{"Horizontal", int(Image::FillMethod::Horizontal)}, {"Vertical", int(Image::FillMethod::Vertical)}});
    // ScrollRect treats these apart: Unrestricted is never pulled back, Elastic springs back over
    // time, and Clamped is put on the edge at once.
    registry.RegisterEnum<ScrollRect::MovementType>("MovementType",
                                                    {{"Unrestricted", int(ScrollRect::MovementType::Unrestricted)},
                                                     {"Elastic", int(ScrollRect::MovementType::Elastic)},
                                                     {"Clamped", int(ScrollRect::MovementType::Clamped)}});
    // Some names here also occur in TextAnchor, but each list casts from its own enum, so equal
    // names need not share a number.
    registry.RegisterEnum<GridLayoutGroup::Corner>("GridCorner",
                                                   {{"UpperLeft", int(GridLayoutGroup::Corner::UpperLeft)},
                                                    {"UpperRight", int(GridLayoutGroup::Corner::UpperRight)},
                                                    {"LowerLeft", int(GridLayoutGroup::Corner::LowerLeft)},
                                                    {"LowerRight", int(GridLayoutGroup::Corner::LowerRight)}});
    registry.RegisterEnum<GridLayoutGroup::StartAxis>("GridAxis",
                                                      {{"Horizontal", int(GridLayoutGroup::StartAxis::Horizontal)},
                                                       {"Vertical", int(GridLayoutGroup::StartAxis::Vertical)}});
    registry.RegisterEnum<GridLayoutGroup::Constraint>(
        "GridConstraint", {{"Flexible", int(GridLayoutGroup::Constraint::Flexible)},
                           {"FixedColumnCount", int(GridLayoutGroup::Constraint::FixedColumnCount)},
                           {"FixedRowCount", int(GridLayoutGroup::Constraint::FixedRowCount)}});
}

}  // namespace orrin

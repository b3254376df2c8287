/*
 * Holds the references to one row's three texts and its flag picture and registers them by name.
 * The row has no logic of its own: whoever holds it sets what these show.
 */
#pragma once
#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "UI/Image.h"
#include "UI/Text.h"

// One row of the leaderboard.
class RankItemView : public orrin::Behaviour {
public:
    orrin::Ref<orrin::Text> rankText;
    orrin::Ref<orrin::Text> nameText;
    orrin::Ref<orrin::Text> scoreText;
    orrin::Ref<orrin::Image> flagImage;

    const char* TypeName() const override { return "RankItemView"; }
    static void Describe(orrin::TypeBuilder<RankItemView>& b) {
        b.Field("rankText", &RankItemView::rankText);
        b.Field("nameText", &RankItemView::nameText);
        b.Field("scoreText", &RankItemView::scoreText);
        b.Field("flagImage", &RankItemView::flagImage);
    }
};

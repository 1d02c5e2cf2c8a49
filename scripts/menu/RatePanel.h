// The rating panel: five stars, an action button and a close button, each with a TouchOnStar
// whose OnClick is this object.
//   Star k:        stars 1..k filled (FillStar at local y FillStarY), the rest empty (BlankStar at
//                  BlankStarY); the action button shows Contact for 1 or 2 stars, Rate for 3 to 5.
//   action button: while it shows Rate, logs "Rate" and opens the rating link
//                  ("market://details?id=" + package id); with any other sprite, the contact
//                  link (mailto with a subject and a body); then loads the home screen (build
//                  index 0) at once.
//   Close:         loads the home screen; opens nothing.
// The button's sprite is the panel's only state. The links come from the run's LinkSettings;
// a run without them or without a link opener logs one warning and still goes home.
#pragma once

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class RatePanel : public Behaviour {
public:
    static constexpr const char* kTypeName = "RatePanel";
    static void describe(Fields<RatePanel>& f);
    static void bindMessages(MessageTable<RatePanel>& t);

    Ref<Object> RateContactButton;  // a SpriteRenderer showing Rate or Contact
    Sprite Rate;
    Sprite Contact;
    Ref<Object> Star1;
    Ref<Object> Star2;
    Ref<Object> Star3;
    Ref<Object> Star4;
    Ref<Object> Star5;
    Ref<Object> Close;
    Sprite FillStar;
    Sprite BlankStar;
    float FillStarY = 0;
    float BlankStarY = 0;

    void ClickedOnStar(Object* Star);

private:
    void showRating(int stars);
    void openRateOrContact();
    void goHome();
};

}  // namespace sp

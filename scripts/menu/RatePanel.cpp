/*
 * Turns a touch on the panel into one of three outcomes, told apart by which object was touched.
 * TouchOnStar elements send their own object to ClickedOnStar: a star only redraws the panel
 * through showRating, while the close button and the action button both end in goHome. The choice
 * made by a star is kept nowhere but in the action button's sprite, which openRateOrContact reads
 * back later.
 */
#include "RatePanel.h"

#include "core/Components.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "links/LinkSettings.h"
#include "links/Links.h"

namespace sp {
namespace {

constexpr int kHomeScene = 0;
constexpr int kStarCount = 5;
constexpr int kMostStarsForContact = 2;  // one or two stars: write to the developer instead
constexpr const char* kMailSubject = "bla";
constexpr const char* kMailBody = "bla";

}  // namespace

void RatePanel::describe(Fields<RatePanel>& f) {
    f.field("RateContactButton", &RatePanel::RateContactButton);
    f.field("Rate", &RatePanel::Rate);
    f.field("Contact", &RatePanel::Contact);
    f.field("Star1", &RatePanel::Star1);
    f.field("Star2", &RatePanel::Star2);
    f.field("Star3", &RatePanel::Star3);
    f.field("Star4", &RatePanel::Star4);
    f.field("Star5", &RatePanel::Star5);
    f.field("Close", &RatePanel::Close);
    f.field("FillStar", &RatePanel::FillStar);
    f.field("BlankStar", &RatePanel::BlankStar);
    f.field("FillStarY", &RatePanel::FillStarY);
    f.field("BlankStarY", &RatePanel::BlankStarY);
}

void RatePanel::bindMessages(MessageTable<RatePanel>& t) { t.on("ClickedOnStar", &RatePanel::ClickedOnStar); }

void RatePanel::ClickedOnStar(Object* Star) {
    const Ref<Object>* stars[kStarCount] = {&Star1, &Star2, &Star3, &Star4, &Star5};
    for (int k = 0; k < kStarCount; ++k) {
        // The null test on Star keeps a missing argument from matching a reference that yields
        // null.
        if (Star && stars[k]->tryGet() == Star) {
            showRating(k + 1);
            return;
        }
    }
    if (Star && Close.tryGet() == Star) {
        goHome();
        return;
    }
    // Whatever is neither a star nor Close counts as the action button, a null argument included.
    openRateOrContact();
    goHome();
}

void RatePanel::showRating(int stars) {
    const Ref<Object>* all[kStarCount] = {&Star1, &Star2, &Star3, &Star4, &Star5};
    for (int i = 1; i <= kStarCount; ++i) {
        Object& star = **all[i - 1];
        bool filled = i <= stars;
        star.require<SpriteRenderer>().sprite = filled ? FillStar : BlankStar;
        // Only y changes, so each star keeps its own x and z from the scene.
        Vec3 p = star.localPosition();
        star.setLocalPosition({p.x, filled ? FillStarY : BlankStarY, p.z});
    }
    RateContactButton->require<SpriteRenderer>().sprite = stars <= kMostStarsForContact ? Contact : Rate;
}

// What the button shows decides, not a stored rating.
void RatePanel::openRateOrContact() {
    // The sprites are compared by name, so Rate and Contact need different names. An empty Rate
    // sprite leads to the contact link.
    bool rate = !Rate.empty() && RateContactButton->require<SpriteRenderer>().sprite.name == Rate.name;
    if (rate) log().info("Rate");
    if (rate) {
        links().open(linkSettings().ratingLink());
    } else {
        links().open(mailtoLink(linkSettings().contactEmail, {{"subject", kMailSubject}, {"body", kMailBody}}));
    }
}

void RatePanel::goHome() { scenes().load(kHomeScene); }

}  // namespace sp

// Touch routing: listeners of nodes drawn later hear a touch first; a
// swallowing listener that claims it hides it from those below; only
// listeners that claimed the touch-down hear its moves and up.
#include "engine/Node.h"
#include "engine/TouchRouter.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// The listeners write into this object through a captured pointer, so it must stay where it is for
// as long as touches are routed to them.
struct Recorder {
    std::string log;
    TouchListener* attach(Node& node, const std::string& name, bool claims, bool swallows) {
        auto l = std::make_unique<TouchListener>();
        l->swallowTouches = swallows;
        l->touchDown = [this, name, claims](Touch*) {
            log += name + ":down ";
            return claims;
        };
        l->touchMove = [this, name](Touch*) { log += name + ":move "; };
        l->touchUp = [this, name](Touch*) { log += name + ":up "; };
        // The node takes over the listener. The pointer handed back is for naming it later, as in
        // a call to forget, and must not be deleted.
        return node.addTouchListener(std::move(l));
    }
};

} // namespace

TEST(Touch, RoutingByDrawingOrderClaimAndSwallow) {
    struct Case {
        const char* name;
        bool menuClaims, menuSwallows, screenClaims;
        const char* expected;
        bool claimed;
    };
    // Swallowing counts only together with a claim: in the second case the menu swallows but
    // doesn't claim, so the screen still hears the touch. In the last case both hear the down, and
    // neither hears what follows.
    const Case cases[] = {
        {"menu swallows", true, true, true, "menu:down menu:move menu:up ", true},
        {"menu passes", false, true, true, "menu:down screen:down screen:move screen:up ", true},
        {"both claim, no swallow", true, false, true,
         "menu:down screen:down menu:move screen:move menu:up screen:up ", true},
        {"nobody claims", false, false, false, "menu:down screen:down ", false},
    };
    for (const Case& c : cases) {
        Node scene;
        Node* screen = scene.addChild(Node::create());
        // The menu is a child of the screen and is drawn over it, so it hears first. It gets its
        // listener second, which shows that order of attaching isn't simply followed by the screen
        // going first.
        Node* menu = screen->addChild(Node::create(), 15);
        Recorder r;
        r.attach(*screen, "screen", c.screenClaims, false);
        r.attach(*menu, "menu", c.menuClaims, c.menuSwallows);
        // One router must carry all three phases, since it remembers from the down who claimed the
        // touch.
        TouchRouter d;
        const TouchOutcome down = d.route(&scene, TouchPhase::Down, {10, 10}, 768);
        d.route(&scene, TouchPhase::Move, {12, 10}, 768);
        d.route(&scene, TouchPhase::Up, {12, 10}, 768);
        EXPECT_EQ(r.log, c.expected) << c.name;
        EXPECT_EQ(down.claimed, c.claimed) << c.name;
    }
}

TEST(Touch, LocationsInScreenAndViewCoordinates) {
    Node scene;
    Point seen, inView;
    auto l = std::make_unique<TouchListener>();
    l->touchDown = [&](Touch* t) {
        seen = t->location();
        inView = t->locationInView();
        return true;
    };
    scene.addTouchListener(std::move(l));
    TouchRouter d;
    // Screen coordinates have y up and view coordinates y down, so the height of 768 turns 700.5
    // into 67.5 while x stays. These fractions are exact in a float, so the points can be compared
    // for equality.
    d.route(&scene, TouchPhase::Down, {100.25f, 700.5f}, 768);
    EXPECT_EQ(seen, Point(100.25f, 700.5f));
    EXPECT_EQ(inView, Point(100.25f, 67.5f));
}

TEST(Touch, AForgottenListenerHearsNoMore) {
    Node scene;
    Recorder r;
    TouchListener* l = r.attach(scene, "screen", true, false);
    TouchRouter d;
    d.route(&scene, TouchPhase::Down, {1, 1}, 768);
    // The listener still belongs to the scene and stays alive. Forgetting it between down and up
    // drops the claim, so the up that follows isn't logged.
    d.forget(l);
    d.route(&scene, TouchPhase::Up, {1, 1}, 768);
    EXPECT_EQ(r.log, "screen:down ");
}

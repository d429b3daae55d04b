/*
 * Spreads changes to a node over time by passing ticks through a tree of actions. start() binds
 * the node and rewinds; step() then spends dt and returns either kRunning or the unspent ticks.
 * Sequence and the repeats feed that remainder to whatever they start next, so an action must be
 * started before it is stepped, and again before each rerun.
 */
#include "engine/Action.h"

#include "engine/Node.h"

#include <algorithm>

namespace engine {

void Action::start(Node* target) {
    target_ = target;
    done_ = false;
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
}

Ticks IntervalAction::step(Ticks dt) {
    if (done_) return dt;
    elapsed_ += dt;
    // With duration 100, elapsed 90 and dt 25, elapsed becomes 115: update(1) runs and 15 ticks
    // are handed back. A zero duration also ends here, so the division below never sees 0.
    if (elapsed_ >= duration_) {
        update(1.0f);
        done_ = true;
        return elapsed_ - duration_;
    }
    update(static_cast<float>(static_cast<double>(elapsed_) / static_cast<double>(duration_)));
    return kRunning;
}

void ScaleTo::start(Node* target) {
    IntervalAction::start(target);
    // Read at start, so scaling begins from wherever earlier actions left the node.
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
}
void ScaleTo::update(float t) {
    if (t >= 1.0f) return target_->setScale(toX_, toY_); // land exactly on the target
    target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}

void MoveTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->position();
}
void MoveTo::update(float t) {
    if (t >= 1.0f) return target_->setPosition(to_);
    target_->setPosition(from_ + (to_ - from_) * t);
}

void FadeOut::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->opacity();
}
void FadeOut::update(float t) {
    // The cast drops the fraction: from 255 at t 0.5, 127.5 becomes 127.
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(from_ * (1.0f - t), 0.0f, 255.0f)));
}

Ticks Show::step(Ticks dt) {
    if (!done_) target_->setVisible(true);
    done_ = true;
    return dt;
}

Ticks Hide::step(Ticks dt) {
    if (!done_) target_->setVisible(false);
    done_ = true;
    return dt;
}

Sequence::Sequence(std::vector<std::unique_ptr<Action>> actions) : actions_(std::move(actions)) {
    // The loops below dereference entries unchecked, so null ones go first.
    std::erase(actions_, nullptr);
}

void Sequence::start(Node* target) {
    Action::start(target);
    current_ = 0;
    if (!actions_.empty()) actions_[0]->start(target);
}

Ticks Sequence::step(Ticks dt) {
    if (done_) return dt;
    while (current_ < actions_.size()) {
        const Ticks left = actions_[current_]->step(dt);
        if (left == kRunning) return kRunning;
        dt = left;
        // Started only now, so it captures the state its predecessor left.
        if (++current_ < actions_.size()) actions_[current_]->start(target_);
    }
    done_ = true;
    return dt;
}

Ticks Sequence::duration() const {
    Ticks total = 0;
    for (const auto& a : actions_) {
        // kForever is -1, so adding it would shorten the total by a tick.
        if (a->duration() == kForever) return kForever;
        total += a->duration();
    }
    return total;
}

void Repeat::start(Node* target) {
    Action::start(target);
    completed_ = 0;
    if (inner_ && times_ > 0) inner_->start(target);
}

Ticks Repeat::step(Ticks dt) {
    if (done_) return dt;
    while (inner_ && completed_ < times_) {
        const Ticks left = inner_->step(dt);
        if (left == kRunning) return kRunning;
        dt = left;
        if (++completed_ < times_) inner_->start(target_);
    }
    done_ = true;
    return dt;
}

Ticks Repeat::duration() const {
    if (!inner_) return 0;
    const Ticks d = inner_->duration();
    return d == kForever ? kForever : d * static_cast<Ticks>(times_);
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    if (inner_) inner_->start(target);
}

Ticks RepeatForever::step(Ticks dt) {
    if (!inner_) return kRunning;
    // An inner action that takes no time runs once a step instead of
    // looping without end.
    for (;;) {
        // With an inner length of 100 and dt 250, the passes return 150, then 50, then kRunning.
        const Ticks left = inner_->step(dt);
        if (left == kRunning) return kRunning;
        inner_->start(target_);
        if (instant_) return kRunning;
        dt = left;
    }
}

} // namespace engine

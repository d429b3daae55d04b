// Actions change a node over time. Time inside a sequence or a repeat is
// handed on exactly: what is left over when one action ends passes to the
// next, and instant actions take none, so a sequence lasts exactly the sum of
// its durations and a repeated one never drifts.
#pragma once

#include "engine/Geometry.h"
#include "engine/Time.h"

#include <memory>
#include <vector>

namespace engine {

class Node;

class Action {
public:
    virtual ~Action() = default;

    // Binds the action to its node and resets it to its beginning.
    virtual void start(Node* target);
    // Advances by dt. Returns the ticks left over once the action is done
    // (0 or more), or kRunning while it still runs.
    virtual Ticks step(Ticks dt) = 0;
    virtual bool isDone() const { return done_; }
    // Total length; kForever for actions that never end.
    virtual Ticks duration() const = 0;
    Node* target() const { return target_; }

    static constexpr Ticks kRunning = -1;
    static constexpr Ticks kForever = -1;

protected:
    Node* target_ = nullptr;
    bool done_ = false;
};

// An action spread over a duration: update(t) is called with t from 0 to 1.
class IntervalAction : public Action {
public:
    explicit IntervalAction(float seconds) : duration_(secondsToTicks(seconds)) {}
    void start(Node* target) override;
    Ticks step(Ticks dt) override;
    Ticks duration() const override { return duration_; }

protected:
    virtual void update(float t) = 0;

private:
    Ticks duration_;
    Ticks elapsed_ = 0;
};

class ScaleTo : public IntervalAction {
public:
    static std::unique_ptr<ScaleTo> create(float seconds, float scale) {
        return create(seconds, scale, scale);
    }
    static std::unique_ptr<ScaleTo> create(float seconds, float sx, float sy) {
        return std::make_unique<ScaleTo>(seconds, sx, sy);
    }
    ScaleTo(float seconds, float sx, float sy) : IntervalAction(seconds), toX_(sx), toY_(sy) {}
    void start(Node* target) override;

protected:
    void update(float t) override;

private:
    float fromX_ = 0, fromY_ = 0, toX_, toY_;
};

class MoveTo : public IntervalAction {
public:
    static std::unique_ptr<MoveTo> create(float seconds, Point to) {
        return std::make_unique<MoveTo>(seconds, to);
    }
    MoveTo(float seconds, Point to) : IntervalAction(seconds), to_(to) {}
    void start(Node* target) override;

protected:
    void update(float t) override;

private:
    Point from_, to_;
};

class FadeOut : public IntervalAction {
public:
    static std::unique_ptr<FadeOut> create(float seconds) { return std::make_unique<FadeOut>(seconds); }
    explicit FadeOut(float seconds) : IntervalAction(seconds) {}
    void start(Node* target) override;

protected:
    void update(float t) override;

private:
    float from_ = 255;
};

class Delay : public IntervalAction {
public:
    static std::unique_ptr<Delay> create(float seconds) { return std::make_unique<Delay>(seconds); }
    explicit Delay(float seconds) : IntervalAction(seconds) {}

protected:
    void update(float) override {}
};

class Show : public Action {
public:
    static std::unique_ptr<Show> create() { return std::make_unique<Show>(); }
    Ticks step(Ticks dt) override;
    Ticks duration() const override { return 0; }
};

class Hide : public Action {
public:
    static std::unique_ptr<Hide> create() { return std::make_unique<Hide>(); }
    Ticks step(Ticks dt) override;
    Ticks duration() const override { return 0; }
};

class Sequence : public Action {
public:
    template <class... A> static std::unique_ptr<Sequence> create(std::unique_ptr<A>... actions) {
        std::vector<std::unique_ptr<Action>> list;
        (list.push_back(std::move(actions)), ...);
        return std::make_unique<Sequence>(std::move(list));
    }
    explicit Sequence(std::vector<std::unique_ptr<Action>> actions);
    void start(Node* target) override;
    Ticks step(Ticks dt) override;
    Ticks duration() const override;

private:
    std::vector<std::unique_ptr<Action>> actions_;
    std::size_t current_ = 0;
};

class Repeat : public Action {
public:
    static std::unique_ptr<Repeat> create(std::unique_ptr<Action> inner, unsigned times) {
        return std::make_unique<Repeat>(std::move(inner), times);
    }
    Repeat(std::unique_ptr<Action> inner, unsigned times) : inner_(std::move(inner)), times_(times) {}
    void start(Node* target) override;
    Ticks step(Ticks dt) override;
    Ticks duration() const override;

private:
    std::unique_ptr<Action> inner_;
    unsigned times_;
    unsigned completed_ = 0;
};

class RepeatForever : public Action {
public:
    static std::unique_ptr<RepeatForever> create(std::unique_ptr<Action> inner) {
        return std::make_unique<RepeatForever>(std::move(inner));
    }
    // An action's duration is settled when it is made, so whether the inner
    // one takes no time is asked once, not every step of every node.
    explicit RepeatForever(std::unique_ptr<Action> inner)
        : inner_(std::move(inner)), instant_(inner_ && inner_->duration() == 0) {}
    void start(Node* target) override;
    Ticks step(Ticks dt) override;
    Ticks duration() const override { return kForever; }

private:
    std::unique_ptr<Action> inner_;
    bool instant_;
};

} // namespace engine

#include "client/sim/shealddisplay.h"

#include "client/sim/blockstore.h"

namespace {
// Never destroyed: ripples may be given up by worlds that outlive every other static object.
blockstoreclass& ripplestore() {
    static blockstoreclass* const store = new blockstoreclass(sizeof(shealdrippleclass));
    return *store;
}
} // namespace

void* shealdrippleclass::operator new(std::size_t size) {
    return ripplestore().allocate(size);
}

void shealdrippleclass::operator delete(void* ripple, std::size_t size) noexcept {
    ripplestore().release(ripple, size);
}

shealddisplayclass::shealddisplayclass(double radius, uint16_t model) : radius(radius), model(model) {}

void shealddisplayclass::addripple(double fade, int duration, double impactangle, double ox, double oy) {
    for (auto& slot : slots) {
        if (slot)
            continue;
        slot = std::make_unique<shealdrippleclass>();
        slot->fade = fade;
        slot->duration = duration;
        slot->impactangle = impactangle;
        slot->ox = ox;
        slot->oy = oy;
        slot->radius = radius;
        slot->model = model;
        slot->age = 0;
        return;
    }
}

void shealddisplayclass::update(unsigned dt) {
    for (auto& slot : slots) {
        if (!slot)
            continue;
        if (dt != 0)
            slot->age += static_cast<int>(dt);
        if (slot->duration < slot->age)
            slot.reset();
    }
}

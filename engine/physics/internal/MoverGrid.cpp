/*
 * Files movers under the x/z cells their bounds cover, ignoring height. The list links live inside
 * each mover's own membership, so moving between cells allocates nothing, and a mover that stays
 * in its cells is not relinked.
 */
#include "engine/physics/internal/MoverGrid.h"

#include "engine/physics/internal/PhysicsWorld.h"

#include <cmath>

namespace engine::physics::internal {

// Rounds down rather than towards zero, so -0.5 of a cell lands in cell -1, not 0.
int MoverGrid::Cell(float v) { return FloorToInt(v * (1.0f / kCell)); }

MoverGrid::Membership& MoverGrid::MembershipOf(ColliderProxy& p) { return p.grid; }

// Place relies on this being checked first: two cells per axis mean at most four links. Cells -1
// to 0 fit, -1 to 1 do not.
bool MoverGrid::Fits(const btDbvtVolume& b) {
    return Cell(b.Maxs().x()) - Cell(b.Mins().x()) < 2 && Cell(b.Maxs().z()) - Cell(b.Mins().z()) < 2;
}

void MoverGrid::Place(ColliderProxy& p, Membership& m, const btDbvtVolume& b) {
    int x0 = Cell(b.Mins().x()), x1 = Cell(b.Maxs().x()), z0 = Cell(b.Mins().z()), z1 = Cell(b.Maxs().z());
    if (m.count > 0 && x0 == m.x0 && x1 == m.x1 && z0 == m.z0 && z1 == m.z1) return; // same cells
    Remove(m);
    m.x0 = x0, m.x1 = x1, m.z0 = z0, m.z1 = z1;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            Link& l = m.links[m.count++];
            l.proxy = &p;
            l.x = x;
            l.z = z;
            Link*& head = heads_[Bucket(x, z)];
            // prev holds the address of whichever pointer leads here, head or neighbour, so Remove
            // can unlink without finding the bucket.
            l.next = head;
            l.prev = &head;
            if (head) head->prev = &l.next;
            head = &l;
        }
    ++members_;
}

void MoverGrid::Remove(Membership& m) {
    if (m.count == 0) return;
    for (int i = 0; i < m.count; ++i) {
        Link& l = m.links[i];
        *l.prev = l.next;
        if (l.next) l.next->prev = l.prev;
        l.next = nullptr;
        l.prev = nullptr;
    }
    m.count = 0;
    --members_;
}

// Zeroing the marks before restarting at 1 keeps an old mark from equalling a new stamp.
void MoverGrid::Restamp() {
    for (Link* head : heads_)
        for (Link* l = head; l; l = l->next) MembershipOf(*l->proxy).seen = 0;
    stamp_ = 1;
}

void MoverGrid::Clear() {
    for (Link*& head : heads_) head = nullptr;
    members_ = 0;
}

} // namespace engine::physics::internal

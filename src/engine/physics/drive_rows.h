#pragma once
// Up to three angular rows that Bullet's solver treats as soft constraints: the stiff part of a
// joint drive, solved together with every other joint and contact, so that drives stiff compared
// to the bodies' inertia stay stable and hold their load exactly. Internal to the physics layer.
#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

class DriveRows : public btTypedConstraint {
 public:
  struct Row {
    btVector3 axis;    // world space; the body turns about it relative to the connected body
    btScalar error;    // relative spin the spring asks for (radians per second)
    btScalar cfm;      // softness, below 1
    btScalar limit;    // largest impulse of one substep
  };

  DriveRows(btRigidBody& a, btRigidBody& b) : btTypedConstraint(D6_CONSTRAINT_TYPE, a, b) {}

  void Clear() { count_ = 0; }
  void Add(const Row& row) {
    if (count_ < 3) rows_[count_++] = row;
  }

  void getInfo1(btConstraintInfo1* info) override {
    info->m_numConstraintRows = count_;
    info->nub = 6 - count_;
  }
  void getInfo2(btConstraintInfo2* info) override {
    for (int i = 0; i < count_; ++i) {
      const int at = i * info->rowskip;
      const Row& r = rows_[i];
      for (int k = 0; k < 3; ++k) {
        info->m_J1angularAxis[at + k] = r.axis[k];
        info->m_J2angularAxis[at + k] = -r.axis[k];
      }
      info->m_constraintError[at] = r.error;
      info->cfm[at] = r.cfm;
      info->m_lowerLimit[at] = -r.limit;
      info->m_upperLimit[at] = r.limit;
    }
  }
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

 private:
  Row rows_[3];
  int count_ = 0;
};

}  // namespace engine::physics_detail

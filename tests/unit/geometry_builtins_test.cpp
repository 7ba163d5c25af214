// Geometry and motion built-ins: components and angles in every quadrant
// and on the axes, distance scaling and symmetry, the rounding of advance,
// near_angle's wrap, control points and their errors.
#include "collision_fixture.h"
#include "runtime/builtin.h"

namespace ornqx::test {
namespace {

using Geometry = CollisionFixture;

// Angles are thousandths of a degree and y grows downwards, so 90000 points up and gives y -100.
// Both components truncate towards zero: length 3 at 30000 is 2.598 and -1.5, stored as 2 and -1.
// A negative length points the opposite way, and whole turns drop out.
TEST_F(Geometry, ComponentsOfAVector) {
  struct Case {
    int32_t angle, length, x, y;
  };
  // The single-precision cosine of a right angle is not 0, but times 100 it truncates to 0.
  for (const Case& c : {Case{0, 100, 100, 0}, Case{90000, 100, 0, -100}, Case{180000, 10, -10, 0},
                        Case{270000, 100, 0, 100}, Case{-90000, 100, 0, 100}, Case{45000, 100, 70, -70},
                        Case{135000, 100, -70, -70}, Case{30000, 3, 2, -1}, Case{0, -7, -7, 0},
                        Case{360000 * 5 + 90000, 8, 0, -8}}) {
    EXPECT_EQ(call(builtin::get_distx, {c.angle, c.length}), c.x) << c.angle << " " << c.length;
    EXPECT_EQ(call(builtin::get_disty, {c.angle, c.length}), c.y) << c.angle << " " << c.length;
  }
}

TEST_F(Geometry, AngleBetweenPoints) {
  struct Case {
    int32_t x0, y0, x1, y1, angle;
  };
  // A point straight above gives +90000 because y grows downwards, and equal points give 0. In the
  // last case the x difference is 4294967295; wrapped to 32 bits it would be -1 and turn the
  // answer into 180000.
  for (const Case& c : {Case{0, 0, 10, 0, 0}, Case{0, 0, 0, -10, 90000}, Case{0, 0, -10, 0, 180000},
                        Case{0, 0, 0, 10, -90000}, Case{5, 5, 5, 5, 0}, Case{0, 0, 10, -10, 45000},
                        Case{0, 0, -10, -10, 135000}, Case{0, 0, -10, 10, -135000}, Case{0, 0, 10, 10, -45000},
                        Case{INT32_MIN, 0, INT32_MAX, 0, 0}}) {
    EXPECT_EQ(call(builtin::fget_angle, {c.x0, c.y0, c.x1, c.y1}), c.angle)
        << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
  }
}

TEST_F(Geometry, DistanceIsScaledDownForLongVectorsAndSymmetric) {
  // The diagonal of 200000 by 200000 is 282842.7 and comes out as 282842. The widest vector is
  // about 6.07 billion long, which does not fit the result, so INT32_MAX is expected.
  struct Case {
    int32_t x0, y0, x1, y1, dist;
  };
  // 60001 halves to 30000 (truncated) and doubles back to 60000.
  for (const Case& c : {Case{0, 0, 3, 4, 5}, Case{0, 0, 60000, 0, 60000}, Case{0, 0, -60001, 1, 60000},
                        Case{0, 0, 45999, 0, 45999}, Case{-100000, -100000, 100000, 100000, 282842},
                        Case{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX}}) {
    EXPECT_EQ(call(builtin::fget_dist, {c.x0, c.y0, c.x1, c.y1}), c.dist) << c.x1;
    // Swapping the points negates both differences. Halving must therefore truncate towards zero:
    // rounding down would turn -60001 into -30001 but 60001 into 30000, and the two directions
    // would disagree.
    EXPECT_EQ(call(builtin::fget_dist, {c.x1, c.y1, c.x0, c.y0}), c.dist) << "reversed " << c.x1;
  }
}

TEST_F(Geometry, DistanceAndAngleToAProcess) {
  sprite(0, 1, 0, 10, 20);
  sprite(1, 1, 0, 13, 16);
  // The offset is 3 right and 4 up, which gives the distance 5.
  EXPECT_EQ(call(builtin::get_dist, {block(1)}), 5);
  EXPECT_EQ(call(builtin::get_angle, {block(1)}), 53130);  // up and to the right
  run_as(1);
  EXPECT_EQ(call(builtin::get_dist, {block(0)}), 5);
  // The exact angle back is about -126869.9, and truncation towards zero leaves -126869, so the
  // two directions are not exactly 180000 apart.
  EXPECT_EQ(call(builtin::get_angle, {block(0)}), -126869);
  // Even values are never processes; other non-processes read as nothing.
  for (int32_t v : {2, block(1) + 1, 0, block(1) + 2, -1}) {
    EXPECT_EQ(call(builtin::get_dist, {v}), 0) << v;
    EXPECT_EQ(call(builtin::get_angle, {v}), 0) << v;
  }
}

TEST_F(Geometry, AdvanceMovesAlongTheHeadingTruncatingEachComponent) {
  struct Case {
    int32_t angle, length, dx, dy;
  };
  // At 200000 a length of 10 gives -9.39 and 3.42, which truncate to -9 and 3.
  for (const Case& c : {Case{0, 10, 10, 0}, Case{90000, 10, 0, -10}, Case{45000, 10, 7, -7},
                        Case{30000, 3, 2, -1}, Case{200000, 10, -9, 3}, Case{0, -3, -3, 0}}) {
    // The position is put back for each case, because the moves below add to it.
    sprite(0, 1, 0, 100, 100);
    slot_of(0, slot::angle) = c.angle;
    EXPECT_EQ(call(builtin::advance, {c.length}), 0);
    EXPECT_EQ(slot_of(0, slot::x), 100 + c.dx) << c.angle;
    EXPECT_EQ(slot_of(0, slot::y), 100 + c.dy) << c.angle;
    // x_advance takes the angle from its argument, not from the process.
    slot_of(0, slot::angle) = 123456;
    EXPECT_EQ(call(builtin::x_advance, {c.angle, c.length}), 0);
    // x_advance starts where advance stopped, so the offset counts twice: at 45000 with length 10,
    // x goes from 100 to 107 to 114.
    EXPECT_EQ(slot_of(0, slot::x), 100 + 2 * c.dx) << c.angle;
    EXPECT_EQ(slot_of(0, slot::y), 100 + 2 * c.dy) << c.angle;
  }
  // Positions wrap as the program's arithmetic does.
  sprite(0, 1, 0, INT32_MAX, 0);
  call(builtin::x_advance, {0, 1});
  EXPECT_EQ(slot_of(0, slot::x), INT32_MIN);
}

TEST_F(Geometry, NearAngleTurnsTheShortWayWithoutOvershooting) {
  struct Case {
    int32_t a, b, step, result;
  };
  // The start angle is first shifted by whole turns to within 180000 of the target, and the result
  // is not brought back to 0..360000. So 10000 towards 350000 counts as 370000 and steps to
  // 365000, while 350000 towards 10000 counts as -10000 and steps to -5000. Only the size of the
  // step matters: -4000 still moves 4000 towards the target.
  for (const Case& c : {Case{350000, 10000, 5000, -5000}, Case{0, 3000, 5000, 3000},
                        Case{10000, 350000, 5000, 365000}, Case{0, 10000, -4000, 4000},
                        Case{0, 180000, 1000, 1000}, Case{0, -180000, 1000, -1000},
                        Case{720000, 0, 1000, 0}, Case{540000, 0, 0, 180000}, Case{-900000, 0, 10, -179990},
                        Case{5000, 5000, 100, 5000}, Case{0, 0, INT32_MIN, 0}}) {
    EXPECT_EQ(call(builtin::near_angle, {c.a, c.b, c.step}), c.result) << c.a << " -> " << c.b;
  }
}

TEST_F(Geometry, GetPointStoresSignedCoordinatesOfAnExistingPoint) {
  // Points count from 0, so point 1 is the second pair. Its y word 0xFFF0 must be read as signed,
  // giving -16.
  const int32_t g = graphic_with_points(20, 10, {{5, 6}, {3, 0xFFF0}});
  const int32_t ax = 30000, ay = 30001;
  mem(ax) = mem(ay) = 77;
  EXPECT_EQ(call(builtin::get_point, {0, g, 1, ax, ay}), 0);
  EXPECT_EQ(mem(ax), 3);
  EXPECT_EQ(mem(ay), -16);
  // Past the last point, or negative: nothing is stored.
  for (int32_t n : {2, -1}) {
    // The successful call overwrote both cells, so the marker 77 goes back in to show that nothing
    // is stored.
    mem(ax) = mem(ay) = 77;
    EXPECT_EQ(call(builtin::get_point, {0, g, n, ax, ay}), 0);
    EXPECT_EQ(mem(ax), 77);
    EXPECT_EQ(mem(ay), 77);
  }
}

TEST_F(Geometry, GraphicLookupErrorsInOrder) {
  const int32_t g = graphic_with_points(4, 4, {});
  struct Case {
    int32_t file, graph, error;
  };
  // The file number is checked first: -1 with graphic 0 gives 109, not 110. The graphic's range
  // comes next and depends on the file: 1999 passes it in file 0, while 1000 in file 1 is already
  // too high and gives 110 rather than 111.
  for (const Case& c : {Case{64, g, 109}, Case{-1, 0, 109}, Case{0, 0, 110}, Case{0, 2000, 110},
                        Case{1, 1000, 110}, Case{1, 5, 111}, Case{0, 1999, 121}}) {
    expect_error(c.error, builtin::get_point, {c.file, c.graph, 0, 30000, 30001});
    expect_error(c.error, builtin::graphic_info, {c.file, c.graph, 0});
    // Ignored: nothing stored, result 0.
    mem(30000) = 5;
    EXPECT_EQ(call_ignoring(c.error, builtin::get_point, {c.file, c.graph, 0, 30000, 30001}), 0);
    EXPECT_EQ(mem(30000), 5);
    EXPECT_EQ(call_ignoring(c.error, builtin::graphic_info, {c.file, c.graph, 1}), 0);
  }
}

TEST_F(Geometry, GraphicInfoSizesAndCentre) {
  struct Case {
    int32_t graph, kind, value;
  };
  const int32_t plain = graphic_with_points(21, 9, {});
  const int32_t centred = graphic_with_points(21, 9, {{4, 7}});
  // An x of 0xFFFF in point 0 marks the centre as undefined, so both coordinates fall back to half
  // the size, truncated: 10 and 4, and the stored y of 3 is not used.
  const int32_t undefined = graphic_with_points(21, 9, {{0xFFFF, 3}});
  for (const Case& c : {Case{plain, 0, 21}, Case{plain, 1, 9}, Case{plain, 2, 10}, Case{plain, 3, 4},
                        Case{centred, 2, 4}, Case{centred, 3, 7}, Case{undefined, 2, 10}, Case{undefined, 3, 4}}) {
    EXPECT_EQ(call(builtin::graphic_info, {0, c.graph, c.kind}), c.value) << c.graph << " kind " << c.kind;
  }
  // Kinds 0 to 3 are the valid ones; the values next to either end raise 138.
  for (int32_t kind : {4, -1}) {
    expect_error(138, builtin::graphic_info, {0, plain, kind});
    EXPECT_EQ(call_ignoring(138, builtin::graphic_info, {0, plain, kind}), 0);
  }
}

TEST_F(Geometry, RealPointFollowsPositionSizeAngleMirrorAndResolution) {
  // Centre (10, 5); point 1 is 6 right of and 2 below it. Rotated points
  // are placed in single precision and truncated: 2 pixels come out as
  // 1.99999 and give one pixel less.
  const int32_t g = graphic_with_points(21, 11, {{10, 5}, {16, 7}});
  struct Case {
    int32_t angle, size, flags, resolution, x, y;
  };
  // Unrotated at size 100, the offset (6, 2) from (100, 50) gives (106, 52); flag 1 mirrors x to
  // 94 and flag 2 mirrors y to 48. Size 50 with both flags gives 100 - 3 and 50 - 1. Mirroring
  // comes after rotation: at 90000 the offset turns to about (2, -6), and flag 1 then makes it
  // (-2, -6), hence x 98. Mirroring first would put the point below the centre.
  for (const Case& c : {Case{0, 100, 0, 0, 106, 52}, Case{0, 100, 1, 0, 94, 52}, Case{0, 100, 2, 0, 106, 48},
                        Case{0, 200, 0, 0, 112, 54}, Case{0, 50, 3, 0, 97, 49},
                        Case{90000, 100, 0, 0, 101, 43}, Case{180000, 100, 0, 0, 93, 47},
                        Case{90000, 100, 1, 0, 98, 43}, Case{0, 100, 0, 10, 1060, 520},
                        Case{0, 150, 1, 10, 910, 530}}) {
    // With resolution 10 the position 1009 counts as 100 whole pixels and the remainder is
    // dropped, so the point lies at 106 and is stored as 1060, not 1069.
    sprite(0, 1, g, c.resolution ? 1009 : 100, c.resolution ? 509 : 50);
    slot_of(0, slot::angle) = c.angle, slot_of(0, slot::size) = c.size;
    slot_of(0, slot::flags) = c.flags, slot_of(0, slot::resolution) = c.resolution;
    EXPECT_EQ(call(builtin::get_real_point, {1, 30000, 30001}), 1);
    EXPECT_EQ(mem(30000), c.x) << "angle " << c.angle << " size " << c.size << " flags " << c.flags;
    EXPECT_EQ(mem(30001), c.y) << "angle " << c.angle << " size " << c.size << " flags " << c.flags;
  }
  // The centre itself stays at the position, whatever the angle.
  slot_of(0, slot::angle) = 33000, slot_of(0, slot::resolution) = 0;
  // Size 150 and flag 1 remain from the last case, but point 0 is the centre and has no offset for
  // them to act on.
  slot_of(0, slot::x) = 7, slot_of(0, slot::y) = 8;
  call(builtin::get_real_point, {0, 30000, 30001});
  EXPECT_EQ(mem(30000), 7);
  EXPECT_EQ(mem(30001), 8);
  // A point the graphic does not have.
  for (int32_t n : {2, -1}) {
    // A missing point is an error here, whereas get_point just stores nothing. When the error is
    // ignored, the call returns the point number it was given.
    expect_error(133, builtin::get_real_point, {n, 30000, 30001});
    mem(30000) = 5;
    EXPECT_EQ(call_ignoring(133, builtin::get_real_point, {n, 30000, 30001}), n);
    EXPECT_EQ(mem(30000), 5);
  }
}

}  // namespace
}  // namespace ornqx::test

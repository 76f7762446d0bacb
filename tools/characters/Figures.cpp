// The game's figures on the shared skeleton: guards of every rank, townsfolk, the priest, prisoners and
// onlookers, the ninja with his equipment parts, and the rigid props (swords, scabbards, bow, quiver,
// arrow, throwing star). Each body part is a box or prism rigidly on its bone.
#include "Kit.h"

namespace kit {

namespace {

const Rgb steel{0.62f, 0.64f, 0.68f}, darkSteel{0.32f, 0.33f, 0.36f}, leather{0.36f, 0.22f, 0.12f},
    gold{0.85f, 0.66f, 0.2f}, eyes{0.06f, 0.05f, 0.05f}, wood{0.45f, 0.3f, 0.16f}, white{0.95f, 0.95f, 0.95f};

V3 at(const char* bone) {
    return restPosition(bone);
}

// A sword with its blade along the frame's y axis from the grip at the origin. Variants differ in length,
// width and colours.
void sword(Mesh& m, int bone, const Frame& f, int variant) {
    // The width is half the blade's breadth, since the box runs from -width to +width: 0.018 gives
    // a blade 0.036 across. The length counts from the top of the guard at y 0.115, so variant 0
    // ends at 0.895.
    struct Kind {
        float length, width;
        Rgb blade, guard, grip;
    };
    const Kind kinds[] = {{0.78f, 0.018f, steel, darkSteel, {0.08f, 0.08f, 0.1f}},
                          {0.72f, 0.032f, {0.7f, 0.72f, 0.76f}, gold, leather},
                          {0.8f, 0.022f, {0.72f, 0.2f, 0.18f}, {0.2f, 0.2f, 0.22f}, {0.5f, 0.1f, 0.1f}},
                          {0.84f, 0.03f, {0.92f, 0.8f, 0.35f}, {0.95f, 0.95f, 0.9f}, gold}};
    // The variant indexes the table directly, so it must lie between 0 and 3. props() asks for all
    // four, while armament() uses 0 and 1.
    const Kind& k = kinds[variant];
    m.paint = k.grip;
    m.box(bone, {-0.016f, -0.1f, -0.016f}, {0.016f, 0.09f, 0.016f}, 1, f);
    m.paint = k.guard;
    m.box(bone, {-0.022f, -0.13f, -0.022f}, {0.022f, -0.1f, 0.022f}, 1, f);
    m.box(bone, {-0.07f, 0.09f, -0.025f}, {0.07f, 0.115f, 0.025f}, 1, f);
    m.paint = k.blade;
    m.box(bone, {-k.width, 0.115f, -0.007f}, {k.width, 0.115f + k.length, 0.007f}, 0.35f, f);
}

// A figure's frame for a rigid part hung at a bone's rest position.
Frame atBone(const char* bone, V3 offset = {}) {
    // Only the origin is placed here and the axes keep their defaults. Parts built on such a frame
    // therefore use heights relative to the joint, unlike the boxes that add the joint's own y.
    return Frame{at(bone) + offset};
}

// Relies on cloth being off on entry, which torso() sees to, as the skin and eyes are painted
// without touching that flag. Widths and depths scale with bulk, while many heights are fixed
// distances above the head joint.
void head(Mesh& m, const Look& b) {
    const float s = b.bulk;
    const int headBone = boneIndex("head");
    V3 h = at("head");
    m.paint = b.skin;
    m.box(headBone, {-0.1f * s, h.y, -0.11f * s}, {0.1f * s, h.y + 0.24f * s, 0.12f * s}, 0.85f);
    m.paint = eyes;
    // The eyes reach z 0.125 against the skull's 0.12, both times bulk, so they stand out of the
    // face and are not buried in it.
    for (float side : {-1.0f, 1.0f})
        m.box(headBone, {side * 0.045f * s - 0.018f, h.y + 0.13f, 0.118f * s},
              {side * 0.045f * s + 0.018f, h.y + 0.15f, 0.125f * s});
    m.paint = b.hair;
    switch (b.headwear) {
    case Headwear::Bald:
        break;
    case Headwear::LongHair:
        // The long fall starts 0.12 below the neck joint and stays behind the head. The case then
        // falls through, because the crown and back of the hair are the same as for short hair.
        m.box(headBone, {-0.112f * s, at("neck").y - 0.12f, -0.135f * s},
              {0.112f * s, h.y + 0.2f, -0.06f * s});
        [[fallthrough]];
    case Headwear::Hair:
        m.box(headBone, {-0.106f * s, h.y + 0.17f, -0.12f * s}, {0.106f * s, h.y + 0.265f * s, 0.125f * s},
              0.85f);
        m.box(headBone, {-0.106f * s, h.y + 0.04f, -0.125f * s}, {0.106f * s, h.y + 0.2f, -0.04f * s});
        break;
    case Headwear::Wrap:
        // Cloth over the crown and over mouth and nose, leaving the eyes free.
        m.cloth = b.clothTexture;
        // At bulk 1 the crown piece begins 0.16 above the joint and the mask below ends at 0.118.
        // The eyes, at 0.13 to 0.15, show through the gap, so changing either edge can cover them.
        m.box(headBone, {-0.107f * s, h.y + 0.16f, -0.122f * s}, {0.107f * s, h.y + 0.262f * s, 0.128f * s},
              0.85f);
        m.box(headBone, {-0.107f * s, h.y - 0.01f, -0.122f * s}, {0.107f * s, h.y + 0.118f, 0.128f * s});
        m.box(headBone, {-0.104f * s, h.y + 0.1f, -0.124f * s}, {0.104f * s, h.y + 0.18f, -0.02f * s});
        // Paint and cloth are state kept on the mesh and apply to whatever is added next. Without
        // this reset a beard or a later part would be mapped to the cloth half of the texture.
        m.cloth = false;
        break;
    case Headwear::Helmet:
    case Headwear::PlumedHelmet:
    case Headwear::CrestHelmet: {
        m.paint = b.headwear == Headwear::CrestHelmet ? gold * 0.85f : steel;
        Frame dome = atBone("head", {0, 0, 0});
        // A prism takes its heights along the frame's axis, so 0.15 and 0.2 count from the head
        // joint. The band and the dome above it share the radius at 0.2 and meet without a step;
        // the dome then narrows to 0.45 of it.
        m.prism(headBone, dome, 0.135f * s, 0.15f, 0.2f, 8);
        m.prism(headBone, dome, 0.135f * s, 0.2f, 0.31f * s, 8, 0.45f);
        // Nose guard and neck guard.
        m.box(headBone, {-0.015f, h.y + 0.08f, 0.12f * s}, {0.015f, h.y + 0.16f, 0.14f * s});
        m.box(headBone, {-0.12f * s, h.y + 0.03f, -0.14f * s}, {0.12f * s, h.y + 0.16f, -0.1f * s});
        // The trim colour serves the crest and cheek plates. The plume overrides it for one box
        // and puts it back.
        m.paint = b.trim;
        if (b.headwear == Headwear::PlumedHelmet) {
            // A tall red plume marks the captain from afar.
            m.paint = {0.75f, 0.1f, 0.1f};
            // The plume starts at 0.28 times bulk, below the dome's top at 0.31 times bulk, so its
            // foot is sunk in the metal. At the captain's bulk of 1.35 that is 0.378 against
            // 0.4185, and the tip stands 0.18 above the dome.
            m.box(headBone, {-0.03f, h.y + 0.28f * s, -0.1f}, {0.03f, h.y + 0.31f * s + 0.18f, 0.05f}, 0.8f);
            m.paint = b.trim;
        }
        if (b.headwear == Headwear::CrestHelmet) {
            m.box(headBone, {-0.02f, h.y + 0.26f * s, -0.17f * s}, {0.02f, h.y + 0.38f, 0.15f * s});
            for (float side : {-1.0f, 1.0f})
                m.box(headBone, {side * 0.13f * s - 0.012f, h.y + 0.0f, -0.02f},
                      {side * 0.13f * s + 0.012f, h.y + 0.16f, 0.1f * s});
        }
        break;
    }
    }
    // Independent of the headwear, so a bald look can still wear a beard; it takes the hair
    // colour. Its top at 0.085 stays below the eyes at 0.13.
    if (b.beard) {
        m.paint = b.hair;
        m.box(headBone, {-0.085f * s, h.y - 0.05f, 0.05f * s}, {0.085f * s, h.y + 0.085f, 0.135f * s}, 1.1f);
    }
}

// Stacks hips, spine, chest and neck so that each box starts where the one below ends. The spine
// box begins at 0.12 times bulk above the hips and ends at the chest joint 0.30 above them, so
// bulk must stay below 2.5 for it to keep a height.
void torso(Mesh& m, const Look& b) {
    const float s = b.bulk;
    V3 hips = at("hips"), chest = at("chest"), neck = at("neck"), headPos = at("head");
    m.cloth = b.clothTexture;
    m.paint = b.bottom;
    m.box(boneIndex("hips"), {-0.15f * s, hips.y - 0.08f * s, -b.girth},
          {0.15f * s, hips.y + 0.12f * s, b.girth});
    m.paint = b.bareChest ? b.skin : b.top;
    m.cloth = b.clothTexture && !b.bareChest;
    m.box(boneIndex("spine"), {-0.16f * s, hips.y + 0.12f * s, -b.girth},
          {0.16f * s, chest.y, b.girth * 1.05f});
    // Just a fifth of the breadth follows bulk, because the shoulder joints stay at x -0.2 and 0.2
    // for every look. The captain's 1.35 gives 0.214 here, where full scaling would give 0.27 and
    // swallow the upper arms.
    const float chestHalf = 0.2f * (0.8f + 0.2f * s);
    m.box(boneIndex("chest"), {-chestHalf, chest.y, -b.girth * 1.1f}, {chestHalf, neck.y, b.girth * 1.1f},
          0.85f);
    m.cloth = false;
    m.paint = b.skin;
    m.box(boneIndex("neck"), {-0.05f * s, neck.y, -0.05f * s}, {0.05f * s, headPos.y, 0.05f * s});
    // Belt, and a shoulder strap or collar in the trim colour.
    m.paint = b.trim;
    // The belt shares its top edge with the hips box and is slightly larger in width and depth, so
    // it shows as a raised band instead of coinciding with the surface beneath.
    m.box(boneIndex("hips"), {-0.155f * s, hips.y + 0.06f * s, -b.girth - 0.008f},
          {0.155f * s, hips.y + 0.12f * s, b.girth + 0.012f});
    if (b.bareChest) {
        // A negative roll leans the strap's upper end toward +x, the right shoulder, so it crosses
        // the chest diagonally. Its depth of 1.15 girths exceeds the chest's 1.1, which makes it
        // show at front and back.
        Frame strap = atBone("chest", {0, 0.1f, 0}).rolled(-35);
        m.box(boneIndex("chest"), {-0.03f, -0.2f, -b.girth * 1.15f}, {0.03f, 0.2f, b.girth * 1.15f}, 1,
              strap);
    } else {
        m.box(boneIndex("chest"), {-chestHalf * 0.5f, neck.y - 0.04f, -b.girth * 1.12f},
              {chestHalf * 0.5f, neck.y + 0.01f, b.girth * 1.12f});
    }
    if (b.chains) {
        m.paint = darkSteel;
        // The cuffs are wider than the limbs they enclose: the prisoner's forearm is about 0.038
        // to each side of its axis and the cuff 0.055. Each is bound to the hand or foot bone and
        // moves with it.
        for (const char* hand : {"hand.L", "hand.R"}) {
            V3 p = at(hand);
            m.box(boneIndex(hand), {p.x - 0.055f, p.y - 0.01f, -0.055f}, {p.x + 0.055f, p.y + 0.03f, 0.055f});
        }
        for (const char* foot : {"foot.L", "foot.R"}) {
            V3 p = at(foot);
            // The ankle cuff uses heights above the ground, not above the joint at 0.03. It starts
            // at 0.07, just over the prisoner's shoe, which ends at 0.0665.
            m.box(boneIndex(foot), {p.x - 0.07f, 0.07f, -0.07f}, {p.x + 0.07f, 0.11f, 0.07f});
        }
    }
}

void limbs(Mesh& m, const Look& b) {
    const float s = b.bulk;
    // Fills the span between a bone's joint and its child's, bound to the upper bone so that the
    // figure bends at the child joint. The minimum and maximum are needed because limbs hang down:
    // the left upper arm runs from y 1.44 to 1.16, and a box wants its low corner first.
    auto limbBox = [&](const std::string& bone, const std::string& child, float half, float taper = 1) {
        V3 from = at(bone.c_str()), to = at(child.c_str());
        m.box(boneIndex(bone), {std::fmin(from.x, to.x) - half, std::fmin(from.y, to.y), -half},
              {std::fmax(from.x, to.x) + half, std::fmax(from.y, to.y), half}, taper);
    };
    for (std::string sd : {"L", "R"}) {
        m.cloth = b.clothTexture;
        m.paint = b.bareChest ? b.skin : b.top;
        limbBox("upperArm." + sd, "lowerArm." + sd, b.limb);
        limbBox("lowerArm." + sd, "hand." + sd, b.limb * 0.85f);
        m.cloth = false;
        // Looks with cloth get dark gloves, the others bare hands. Cloth is switched off first so
        // that the glove colour is not mixed with the weave.
        m.paint = b.clothTexture ? Rgb{0.16f, 0.16f, 0.18f} : b.skin;
        V3 hand = at(("hand." + sd).c_str());
        m.box(boneIndex("hand." + sd), {hand.x - 0.04f * s, hand.y - 0.1f * s, hand.z - 0.03f * s},
              {hand.x + 0.04f * s, hand.y, hand.z + 0.03f * s});
        m.cloth = b.clothTexture;
        m.paint = b.bottom;
        // Taper scales the upper end, so 1.1 makes the thigh thicker at the hip than at the knee.
        limbBox("upperLeg." + sd, "lowerLeg." + sd, b.limb * 1.4f, 1.1f);
        limbBox("lowerLeg." + sd, "foot." + sd, b.limb * 1.1f);
        m.cloth = false;
        m.paint = b.shoes;
        V3 foot = at(("foot." + sd).c_str());
        // The sole is put at y 0 and not at the ankle joint, so the figure stands on the ground at
        // any bulk. The toes reach 0.2 toward +z, the figure's front, and the heel 0.05 behind.
        m.box(boneIndex("foot." + sd), {foot.x - 0.05f * s, 0, foot.z - 0.05f * s},
              {foot.x + 0.05f * s, 0.07f * s, foot.z + 0.2f * s});
    }
}

void armament(Mesh& m, const Look& b) {
    if (b.sword) {
        // Held low and forward in the right fist, as the sword slashes expect.
        Frame grip = atBone("hand.R", {0, -0.06f, 0.0f}).pitched(115);
        // The pitch of 115 degrees turns the blade's axis from straight up to forward and somewhat
        // down, about (0, -0.42, 0.91). The plumed helmet also selects the broader sword with the
        // gold guard.
        sword(m, boneIndex("hand.R"), grip, b.headwear == Headwear::PlumedHelmet ? 1 : 0);
    }
    if (b.shield) {
        const int arm = boneIndex("lowerArm.L");
        V3 elbow = at("lowerArm.L");
        // Left is -x, so the arm's half thickness and a gap of 0.02 are subtracted. For a guard
        // this is -0.2 - 0.065 - 0.02 = -0.285, just clear of the sleeve.
        float outside = elbow.x - b.limb - 0.02f;
        // The shield's face looks out to the left: its own y axis points along -x.
        // A round shield is carried turned half forward, so that it covers the body as well as the arm.
        Frame face{{outside, elbow.y - 0.14f, 0.02f}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
        // The facing axis lies halfway between left and front. Both shield frames must stay
        // right-handed, x cross y giving z, because a mirrored frame would turn the faces inside
        // out.
        if (b.roundShield)
            face = Frame{{outside, elbow.y - 0.14f, 0.06f}, {0, 1, 0}, {-0.7f, 0, 0.7f}, {0.7f, 0, 0.7f}};
        m.paint = b.roundShield ? wood : b.top * 0.9f;
        if (b.roundShield) {
            m.prism(arm, face, 0.27f, 0, 0.03f, 10);
            m.paint = gold * 0.8f;
            m.prism(arm, face, 0.07f, 0.03f, 0.07f, 8, 0.6f);
        } else {
            // The frame's x axis points up, so the x extent is the shield's height, 0.48, and the
            // z extent its breadth, 0.38. The two trim bars start at 0.035, exactly on the front
            // surface, and form a cross.
            m.box(arm, {-0.26f, 0, -0.19f}, {0.22f, 0.035f, 0.19f}, 1, face);
            m.paint = b.trim;
            m.box(arm, {-0.2f, 0.035f, -0.03f}, {0.18f, 0.05f, 0.03f}, 1, face);
            m.box(arm, {-0.03f, 0.035f, -0.14f}, {0.03f, 0.05f, 0.14f}, 1, face);
        }
    }
}

} // namespace

std::vector<Look> looks() {
    const Rgb skin{0.85f, 0.64f, 0.48f}, tan{0.72f, 0.52f, 0.38f}, brownHair{0.28f, 0.18f, 0.1f};
    std::vector<Look> out;
    // The cloth parts are painted a neutral white so that the vertex colours add no hue to the
    // texture. The hair is white for the same reason, since the wrap is painted in the hair
    // colour.
    Look ninja{
        "ninja", 1, 0.1f, 0.05f, 0, white, white, white, skin, {0.08f, 0.08f, 0.09f}, {0.2f, 0.2f, 0.22f}};
    ninja.headwear = Headwear::Wrap;
    ninja.clothTexture = true;
    out.push_back(ninja);

    const Rgb red{0.58f, 0.12f, 0.1f}, trousers{0.3f, 0.22f, 0.15f};
    Look guard{"guard", 1.25f, 0.14f, 0.065f, 0, red, trousers, {0.15f, 0.1f, 0.07f}, tan, leather, leather};
    out.push_back(guard);
    // The armed ranks are copies taken at this point, so a change to the plain guard above carries
    // over to them, while one made after a copy does not. The shield bearer and the captain copy
    // this look and inherit its sword.
    Look armed = guard;
    armed.name = "guardSword";
    armed.headwear = Headwear::Helmet;
    armed.sword = true;
    armed.top = {0.5f, 0.1f, 0.12f};
    armed.trim = darkSteel;
    out.push_back(armed);
    Look shielded = armed;
    shielded.name = "guardShield";
    shielded.shield = true;
    shielded.top = {0.62f, 0.2f, 0.1f};
    shielded.trim = gold;
    out.push_back(shielded);
    Look captain = armed;
    captain.name = "captain";
    captain.bulk = 1.35f;
    captain.girth = 0.15f;
    captain.top = {0.12f, 0.14f, 0.32f};
    captain.bottom = {0.1f, 0.1f, 0.14f};
    captain.trim = gold;
    captain.headwear = Headwear::PlumedHelmet;
    captain.beard = true;
    out.push_back(captain);
    // Copied from the unarmed guard, so the sword has to be set along with the shield.
    Look gladiator = guard;
    gladiator.name = "gladiator";
    gladiator.bulk = 1.3f;
    gladiator.bareChest = true;
    gladiator.robe = 0.02f;
    gladiator.bottom = leather;
    gladiator.trim = {0.55f, 0.38f, 0.18f};
    gladiator.headwear = Headwear::CrestHelmet;
    gladiator.sword = gladiator.shield = gladiator.roundShield = true;
    gladiator.skin = {0.66f, 0.46f, 0.32f};
    out.push_back(gladiator);

    Look man{"civilian",
             1.05f,
             0.11f,
             0.05f,
             0,
             {0.75f, 0.68f, 0.5f},
             {0.35f, 0.28f, 0.2f},
             brownHair,
             skin,
             {0.25f, 0.18f, 0.12f},
             {0.45f, 0.3f, 0.18f}};
    man.beard = true;
    out.push_back(man);
    Look woman{"civilianWoman",
               0.95f,
               0.1f,
               0.045f,
               0.09f,
               {0.62f, 0.32f, 0.42f},
               {0.55f, 0.28f, 0.36f},
               {0.12f, 0.08f, 0.06f},
               skin,
               {0.3f, 0.2f, 0.15f},
               {0.9f, 0.85f, 0.7f}};
    woman.headwear = Headwear::LongHair;
    out.push_back(woman);
    // Top and bottom share one colour because figure() paints the robe's skirt with the bottom
    // colour, and the two have to read as a single garment.
    Look priest{"priest",
                1.1f,
                0.12f,
                0.055f,
                0.12f,
                {0.9f, 0.55f, 0.15f},
                {0.9f, 0.55f, 0.15f},
                {0.92f, 0.92f, 0.9f},
                {0.75f, 0.55f, 0.42f},
                {0.3f, 0.2f, 0.1f},
                {0.6f, 0.15f, 0.1f}};
    priest.headwear = Headwear::Bald;
    priest.beard = true;
    out.push_back(priest);
    Look prisoner{"prisoner",
                  0.95f,
                  0.09f,
                  0.045f,
                  0,
                  {0.5f, 0.47f, 0.4f},
                  {0.42f, 0.38f, 0.32f},
                  {0.2f, 0.17f, 0.14f},
                  {0.78f, 0.6f, 0.46f},
                  {0.78f, 0.6f, 0.46f},
                  {0.3f, 0.27f, 0.22f}};
    prisoner.chains = true;
    prisoner.beard = true;
    out.push_back(prisoner);
    Look onlooker{"onlooker",
                  1.05f,
                  0.11f,
                  0.05f,
                  0,
                  {0.2f, 0.5f, 0.45f},
                  {0.25f, 0.25f, 0.3f},
                  {0.6f, 0.42f, 0.2f},
                  skin,
                  {0.2f, 0.14f, 0.1f},
                  {0.85f, 0.75f, 0.3f}};
    out.push_back(onlooker);
    return out;
}

// The order of the first four calls matters: head() and armament() add parts without clearing the
// cloth flag, and count on torso() and limbs() leaving it off. The robe relies on the same.
Mesh figure(const Look& look) {
    Mesh m;
    torso(m, look);
    head(m, look);
    limbs(m, look);
    armament(m, look);
    if (look.robe > 0) {
        const float s = look.bulk;
        m.paint = look.bottom;
        // One rigid box on the hips, which does not follow the legs. The taper narrows its top,
        // giving a skirt that flares to the hem: the woman's is 0.28 to each side below and 0.154
        // at the hips, just outside her hip box of 0.1425.
        m.box(boneIndex("hips"), {-0.2f * s - look.robe, 0.12f * s, -look.girth - look.robe},
              {0.2f * s + look.robe, at("hips").y - 0.08f * s, look.girth + look.robe}, 0.55f);
    }
    return m;
}

Mesh ninjaClaws() {
    Mesh m;
    // The parts for the ninja use plain measures without bulk, since his is 1. The leather band is
    // 0.045 to each side around a hand of 0.04, and the blades reach 0.24 below the wrist, past
    // the hand's end at 0.1.
    for (const char* hand : {"hand.L", "hand.R"}) {
        V3 p = at(hand);
        int bone = boneIndex(hand);
        m.paint = leather;
        m.box(bone, {p.x - 0.045f, p.y - 0.07f, -0.035f}, {p.x + 0.045f, p.y - 0.02f, 0.035f});
        m.paint = steel;
        for (float dx : {-0.027f, 0.0f, 0.027f})
            m.box(bone, {p.x + dx - 0.006f, p.y - 0.24f, 0.03f}, {p.x + dx + 0.006f, p.y - 0.05f, 0.042f},
                  0.3f);
    }
    return m;
}

Mesh ninjaHood() {
    Mesh m;
    V3 h = at("head"), neck = at("neck");
    int bone = boneIndex("head");
    m.paint = {0.1f, 0.1f, 0.12f};
    // The hood is larger than the wrap on each side, 0.125 against 0.107, so the wrap does not
    // poke through. Its rim at 0.165 stays above the eyes, which end at 0.15.
    m.box(bone, {-0.125f, h.y + 0.165f, -0.14f}, {0.125f, h.y + 0.3f, 0.145f}, 0.75f);
    m.box(bone, {-0.12f, neck.y - 0.06f, -0.15f}, {0.12f, h.y + 0.2f, -0.06f});
    m.paint = {0.55f, 0.1f, 0.1f};
    m.box(bone, {-0.127f, h.y + 0.165f, 0.1f}, {0.127f, h.y + 0.19f, 0.15f});
    return m;
}

Mesh ninjaBandage() {
    Mesh m;
    V3 h = at("head");
    int bone = boneIndex("head");
    m.paint = {0.86f, 0.8f, 0.66f};
    // Sits about 0.006 outside the wrap's mask and ends at 0.112, below the eyes. The two smaller
    // boxes form the knot at the back of the head and its hanging end.
    m.box(bone, {-0.113f, h.y - 0.005f, -0.127f}, {0.113f, h.y + 0.112f, 0.134f});
    m.box(bone, {-0.03f, h.y + 0.02f, -0.17f}, {0.03f, h.y + 0.09f, -0.125f});
    m.box(bone, {-0.02f, h.y - 0.12f, -0.16f}, {0.02f, h.y + 0.03f, -0.14f});
    return m;
}

std::map<std::string, Mesh> props() {
    std::map<std::string, Mesh> out;
    const Rgb sheaths[] = {
        {0.1f, 0.1f, 0.12f}, {0.4f, 0.25f, 0.14f}, {0.45f, 0.08f, 0.08f}, {0.95f, 0.92f, 0.85f}};
    for (int i = 0; i < 4; ++i) {
        // Looking up a missing name creates an empty mesh, which is then filled through the
        // reference. The bone number 0 is a mere filler for rigid props, as rigidMeshJson() writes
        // no joints.
        sword(out["sword" + std::to_string(i)], 0, {}, i);
        // The scabbard covers the blade from the guard down; the holstered sword's hilt shows above it.
        Mesh& s = out["scabbard" + std::to_string(i)];
        s.paint = sheaths[i];
        // The longest blade, variant 3, ends at 0.115 + 0.84 = 0.955, inside the scabbard's 0.97.
        // The widest is 0.032 to each side against 0.034 here, so a larger sword needs a larger
        // scabbard.
        s.box(0, {-0.034f, 0.11f, -0.017f}, {0.034f, 0.97f, 0.017f}, 0.7f);
        s.paint = gold * 0.8f;
        s.box(0, {-0.038f, 0.11f, -0.02f}, {0.038f, 0.16f, 0.02f});
        s.box(0, {-0.03f, 0.9f, -0.018f}, {0.03f, 0.97f, 0.018f});
    }
    // The bow stands along y with its belly toward +z; the string runs straight behind the grip.
    Mesh& bow = out["bow"];
    bow.paint = wood;
    bow.box(0, {-0.018f, -0.08f, -0.02f}, {0.018f, 0.08f, 0.02f});
    for (float side : {1.0f, -1.0f}) {
        Frame limb{{0, side * 0.08f, 0}};
        // Three pieces of length 0.2 lean back by 12, 26 and 40 degrees. The angles are absolute,
        // because limb keeps its upright axes and only its origin moves on to the end of the last
        // piece. The sign of side mirrors the lower limb.
        for (int k = 0; k < 3; ++k) {
            Frame seg = limb.pitched(-side * (12.0f + 14.0f * static_cast<float>(k)));
            bow.box(0, {-0.013f, side > 0 ? 0 : -0.2f, -0.012f}, {0.013f, side > 0 ? 0.2f : 0, 0.012f}, 0.9f,
                    seg);
            limb.origin = seg.point({0, side * 0.2f, 0});
        }
    }
    bow.paint = {0.9f, 0.88f, 0.8f};
    // The string has to meet the limb tips: y is 0.08 + 0.2 * (cos 12 + cos 26 + cos 40), about
    // 0.609, and z about -0.258. Changing the limbs' angles or lengths means recomputing these
    // numbers.
    bow.box(0, {-0.003f, -0.61f, -0.262f}, {0.003f, 0.61f, -0.256f});
    Mesh& arrow = out["arrow"];
    arrow.paint = {0.6f, 0.45f, 0.25f};
    // The arrow flies along +z, unlike the swords and the bow, which stand along y. The head
    // continues from the shaft's end at 0.4, and two crossed vanes fill the last 0.1 at the tail.
    arrow.box(0, {-0.006f, -0.006f, -0.35f}, {0.006f, 0.006f, 0.4f});
    arrow.paint = darkSteel;
    arrow.box(0, {-0.015f, -0.004f, 0.4f}, {0.015f, 0.004f, 0.47f}, 1);
    arrow.paint = {0.85f, 0.15f, 0.1f};
    arrow.box(0, {-0.002f, -0.03f, -0.35f}, {0.002f, 0.03f, -0.25f});
    arrow.box(0, {-0.03f, -0.002f, -0.35f}, {0.03f, 0.002f, -0.25f});
    Mesh& quiver = out["quiver"];
    quiver.paint = leather;
    quiver.prism(0, {}, 0.06f, -0.3f, 0.28f, 8);
    quiver.paint = {0.85f, 0.15f, 0.1f};
    for (float dx : {-0.025f, 0.0f, 0.025f})
        quiver.box(0, {dx - 0.012f, 0.28f, -0.012f}, {dx + 0.012f, 0.38f, 0.012f});
    Mesh& star = out["surriken"];
    star.paint = darkSteel;
    star.prism(0, {}, 0.035f, -0.006f, 0.006f, 8);
    star.paint = steel;
    for (int k = 0; k < 4; ++k) {
        // The pitch comes first and lays the arm's length into the hub's flat plane; the roll then
        // spreads the four arms within it at 45, 135, 225 and 315 degrees. In the other order they
        // would leave the plane. Each arm starts at 0.02, hidden inside the hub's radius of 0.035.
        Frame arm = Frame{}.pitched(90).rolled(45.0f + 90.0f * static_cast<float>(k));
        star.box(0, {-0.02f, 0.02f, -0.004f}, {0.02f, 0.12f, 0.004f}, 0.1f, arm);
    }
    return out;
}

std::vector<Rgb> clothColours() {
    return {{0.11f, 0.12f, 0.19f},
            {0.55f, 0.08f, 0.08f},
            {0.12f, 0.32f, 0.16f},
            {0.78f, 0.78f, 0.8f},
            {0.34f, 0.14f, 0.44f}};
}

} // namespace kit

#pragma once
// Where the parts of the landing gear and flap panel sit, in gauge units from the gauge's
// centre (x to the right, y upwards; times the gauge's Scale on the screen). The face picture
// (GearFlapPanel) is drawn by the art generator to match: its lamp windows, flap scale,
// switch slots and gear handle slot lie where these put the lamps, the pointer and the dots.
// The generator's tests read the GEAR_FLAP lines below.

// Gear-down lamps (each the 22.9 x 51.2 green block, centred here), behind the face.
constexpr float GearLampLeftX = -38.8125f;    // GEAR_FLAP GearLampLeftX
constexpr float GearLampLeftY = 58.812008f;   // GEAR_FLAP GearLampLeftY
constexpr float GearLampNoseX = -15.09375f;   // GEAR_FLAP GearLampNoseX
constexpr float GearLampNoseY = 70.0143f;     // GEAR_FLAP GearLampNoseY
constexpr float GearLampRightX = 8.625f;      // GEAR_FLAP GearLampRightX
constexpr float GearLampRightY = 58.812008f;  // GEAR_FLAP GearLampRightY

// The flap pointer turns about this pivot: 0 (flaps up) points to 3 o'clock, 1 (flaps fully
// down, 20 degrees) to 6 o'clock, clockwise on the screen.
constexpr float FlapPivotX = -15.525001f;  // GEAR_FLAP FlapPivotX
constexpr float FlapPivotY = -23.2875f;    // GEAR_FLAP FlapPivotY

// Two-position switch (anti-skid): one dot, up when set.
constexpr float SwitchTwoX = -33.637497f;  // GEAR_FLAP SwitchTwoX
// Three-position switch (landing and taxi lights): three dots side by side.
constexpr float SwitchThreeX1 = 30.705f;  // GEAR_FLAP SwitchThreeX1
constexpr float SwitchThreeX2 = 41.055f;  // GEAR_FLAP SwitchThreeX2
constexpr float SwitchThreeX3 = 51.405f;  // GEAR_FLAP SwitchThreeX3
// Heights of the switches' positions.
constexpr float SwitchUpY = 165.59999f;     // GEAR_FLAP SwitchUpY
constexpr float SwitchMiddleY = 143.17499f;  // GEAR_FLAP SwitchMiddleY
constexpr float SwitchDownY = 120.75f;      // GEAR_FLAP SwitchDownY
// Dot sizes (the dot's radius is 3.375 times these, in screen pixels whatever the Scale).
constexpr float SwitchTwoDotSize = 3.0f;    // GEAR_FLAP SwitchTwoDotSize
constexpr float SwitchThreeDotSize = 1.2f;  // GEAR_FLAP SwitchThreeDotSize

// Gear handle knob: at GearKnobUpY with the handle up (0), GearKnobTravel lower with it down (1).
constexpr float GearKnobX = 62.6175f;       // GEAR_FLAP GearKnobX
constexpr float GearKnobUpY = 32.774998f;   // GEAR_FLAP GearKnobUpY
constexpr float GearKnobTravel = 75.899994f;  // GEAR_FLAP GearKnobTravel
constexpr float GearKnobDotSize = 7.0f;     // GEAR_FLAP GearKnobDotSize

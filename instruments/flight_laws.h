// Needle laws of the flight and fuel instruments: angle = Start - value x Span, in radians,
// counter-clockwise positive, 0 with the needle at 12 o'clock. The art generator reads this
// file too, so every printed mark lies where the needle shows its value.
//  name                  face             Start                Span
FLIGHT_LAW(FuelLeftLaw,   FuelGaugeFace,   2.9171433f,          0.00044880414f)  // pounds; the right needle is its mirror image
FLIGHT_LAW(AirspeedLaw,   AirspeedFace,    0.0f,                6.1086526f)      // 350 degrees for 1.0; the limit needle too
FLIGHT_LAW(AltimeterLaw,  AltimeterFace,   0.0f,                6.2831855f)      // one turn for 1.0
FLIGHT_LAW(VerticalSpeedLaw, VviFace,      1.5707964f,          2.9670596f)      // 9 o'clock for 0, 170 degrees either way
FLIGHT_LAW(AccelLaw,      AccelFace,       3.9269908169872414,  5.8904862255)    // in double: 225 degrees for 0, 337.5 over the scale
FLIGHT_LAW(AoaLaw,        AoaFace,         1.5707964f,         -4.712389f)       // the pointer: 9 o'clock for 0, 270 degrees counter-clockwise for 1

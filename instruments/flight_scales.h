// The printed scales of the airspeed and vertical speed indicators: which needle value (what
// the simulator sends for the A-10C's needles, its cockpit arguments 48 and 12) shows which
// reading, linear between the points, as the simulator interpolates them. The art generator
// prints the faces from these points, and the panel puts the needles it works out itself (the
// airspeed limit, the descent marker) on the same scales, so that they read true.
//          scale               reading   needle value
SCALE_POINT(AirspeedScale,      0,        0.0)     // knots
SCALE_POINT(AirspeedScale,      50,       0.048)
SCALE_POINT(AirspeedScale,      100,      0.141)
SCALE_POINT(AirspeedScale,      150,      0.238)
SCALE_POINT(AirspeedScale,      200,      0.333)
SCALE_POINT(AirspeedScale,      250,      0.425)
SCALE_POINT(AirspeedScale,      300,      0.521)
SCALE_POINT(AirspeedScale,      350,      0.616)
SCALE_POINT(AirspeedScale,      400,      0.712)
SCALE_POINT(AirspeedScale,      450,      0.807)
SCALE_POINT(AirspeedScale,      500,      0.902)
SCALE_POINT(AirspeedScale,      550,      0.997)
SCALE_POINT(VerticalSpeedScale, -6000,    -1.0)    // feet per minute
SCALE_POINT(VerticalSpeedScale, -2000,    -0.5)
SCALE_POINT(VerticalSpeedScale, -1000,    -0.29)
SCALE_POINT(VerticalSpeedScale, 1000,     0.29)
SCALE_POINT(VerticalSpeedScale, 2000,     0.5)
SCALE_POINT(VerticalSpeedScale, 6000,     1.0)

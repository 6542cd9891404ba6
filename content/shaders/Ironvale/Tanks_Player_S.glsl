// Ironvale/Tanks_Player_S: the tank body (see Include/TankBody.glsl).
#include "Include/TankBody.glsl"

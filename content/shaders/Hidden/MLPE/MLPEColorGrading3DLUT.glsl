// Hidden/MLPE/MLPEColorGrading3DLUT: grades _MainTex through the 3D lookup table _LutTex.
// A channel c reads the table at c * _LutScale + _LutOffset (the centres of its first and
// last texels at 0 and 1); _LutAmount blends from the image (0) to the graded image (1).
// Pass 0 works on gamma-encoded colours; pass 1 on linear ones, which it encodes before
// the lookup and decodes after.
#pragma ztest always zwrite off cull off

#include "Include/FullScreen.glsl"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler3D _LutTex;
uniform float _LutAmount;
uniform float _LutScale;
uniform float _LutOffset;
vec3 ToGamma(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
void main() {
  vec4 c = texture(_MainTex, v_UV);
  vec3 source = clamp(c.rgb, 0.0, 1.0);
#if PASS == 1
  source = ToGamma(source);
#endif
  vec3 graded = texture(_LutTex, source * _LutScale + _LutOffset).rgb;
  vec3 result = mix(source, graded, _LutAmount);
#if PASS == 1
  result = ToLinear(result);
#endif
  o_Color = vec4(result, c.a);
}
#endif

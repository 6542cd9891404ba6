// Hidden/SkyLight: the frame lit from above: tinted from _GroundColor at the bottom of the
// screen to _SkyColor at the top, by _Intensity (0: the frame unchanged).
#pragma ztest always zwrite off cull off
#include "Include/FullScreen.glsl"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _SkyColor;
uniform vec4 _GroundColor;
uniform float _Intensity;
void main() {
  vec4 frame = texture(_MainTex, v_UV);
  vec3 light = mix(_GroundColor.rgb, _SkyColor.rgb, v_UV.y);
  o_Color = vec4(mix(frame.rgb, frame.rgb * light, clamp(_Intensity, 0.0, 1.0)), frame.a);
}
#endif

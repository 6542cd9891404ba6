// Hidden/Bloom: the frame with glow around its bright parts. What glows is the frame's
// colour above _Threshold, plus the bloom camera's picture _BloomTex (black unless set);
// it is gathered from 24 taps in three rings up to _Spread pixels away and added with
// _Intensity. Dark surroundings of nothing bright stay as they are.
#pragma ztest always zwrite off cull off
#include "Include/FullScreen.glsl"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _BloomTex;
uniform float _Threshold;
uniform float _Intensity;
uniform float _Spread;
vec3 Bright(vec2 uv) {
  return max(texture(_MainTex, uv).rgb - vec3(_Threshold), vec3(0.0)) + texture(_BloomTex, uv).rgb;
}
void main() {
  vec4 frame = texture(_MainTex, v_UV);
  vec3 glow = Bright(v_UV) * 0.2;
  for (int ring = 1; ring <= 3; ++ring) {
    float r = _Spread * float(ring) / 3.0;
    float weight = 0.8 / (3.0 * 8.0) * (1.3 - 0.3 * float(ring));
    for (int k = 0; k < 8; ++k) {
      float a = 0.7853982 * (float(k) + 0.5 * float(ring));
      glow += Bright(v_UV + vec2(cos(a), sin(a)) * r * _MainTex_TexelSize.xy) * weight;
    }
  }
  o_Color = vec4(frame.rgb + glow * _Intensity, frame.a);
}
#endif

// Stamps the brush into the cleaning mask: the mask's alpha rises by the brush's alpha. With
// premultiplied blending (one, one minus source alpha) repeated stamps add up towards 1 and
// never past it. The colour channels carry the vertex colour, for looking at the mask.
precision mediump float;

uniform sampler2D _MainTex;

varying vec2 vUv;
varying vec4 vColor;

void main() {
    float coverage = texture2D(_MainTex, vUv).a * vColor.a;
    gl_FragColor = vec4(vColor.rgb / max(vColor.a, 0.001), 1.0) * coverage;
}

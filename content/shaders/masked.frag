// A picture layer that the cleaning mask wipes away: shown where the mask's alpha is 0, gone
// where it is 1, and faded in between. The mask covers the same 0..1 space as the picture.
precision mediump float;

uniform sampler2D _MainTex;
uniform sampler2D _MaskTex;

varying vec2 vUv;
varying vec4 vColor;

void main() {
    float keep = 1.0 - texture2D(_MaskTex, vUv).a;
    gl_FragColor = texture2D(_MainTex, vUv) * vColor * keep;
}

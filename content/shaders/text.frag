// Text: the glyph atlas holds coverage in alpha; the colour comes from the vertices.
precision mediump float;

uniform sampler2D _MainTex;

varying vec2 vUv;
varying vec4 vColor;

void main() {
    gl_FragColor = vColor * texture2D(_MainTex, vUv).a;
}

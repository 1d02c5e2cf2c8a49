// The sound card through WebAudio: a ScriptProcessorNode asks the mixer for stereo frames at the
// AudioContext's own rate. Browsers keep a new AudioContext suspended until the person touches
// the page, so the context is resumed on the first touch, click or key. Until it runs, and
// whenever the browser suspends it again, voices keep game time as on the null device, so sounds
// still end and nothing waits for them forever.
//
// The node's callback runs on the page's main thread between frames, like the game, so the
// mixer's lock is never contended.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "audio/Audio.h"

namespace sp {

namespace {

// ~43 ms at 48 kHz: the node runs on the main thread, beside the frames, and needs headroom.
constexpr int kBufferFrames = 2048;

// Creates the page's AudioContext; its sample rate, or 0 when the browser has no WebAudio.
EM_JS(int, webAudioCreate, (), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
        Module.spAudioContext = new Context({ latencyHint: 'interactive' });
    } catch (e) {
        return 0;
    }
    return Module.spAudioContext.sampleRate | 0;
});

// Connects the mixer (`device`) to the speakers and resumes the context on the first gesture.
EM_JS(void, webAudioConnect, (void* device, int frames), {
    var context = Module.spAudioContext;
    var node = context.createScriptProcessor(frames, 0, 2);
    var buffer = _malloc(frames * 8);
    node.onaudioprocess = function(event) {
        var out = event.outputBuffer, n = out.length;
        _sp_web_audio_render(device, buffer, n);
        var samples = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + 2 * n);
        var left = out.getChannelData(0), right = out.getChannelData(1);
        for (var i = 0; i < n; ++i) {
            left[i] = samples[2 * i];
            right[i] = samples[2 * i + 1];
        }
    };
    node.connect(context.destination);
    Module.spAudioNode = node;
    Module.spAudioBuffer = buffer;
    var gestures = ['touchstart', 'touchend', 'mousedown', 'keydown'];
    var resume = function() {
        if (context.state === 'running') {
            gestures.forEach(function(g) { document.removeEventListener(g, resume, true); });
            return;
        }
        context.resume();
    };
    gestures.forEach(function(g) { document.addEventListener(g, resume, true); });
});

EM_JS(int, webAudioRunning, (), {
    return Module.spAudioContext && Module.spAudioContext.state === 'running' ? 1 : 0;
});

EM_JS(void, webAudioClose, (), {
    if (Module.spAudioNode) {
        Module.spAudioNode.onaudioprocess = null;
        Module.spAudioNode.disconnect();
        _free(Module.spAudioBuffer);
    }
    if (Module.spAudioContext) Module.spAudioContext.close();
    Module.spAudioNode = Module.spAudioContext = null;
});

class WebAudioDevice final : public AudioDevice {
public:
    explicit WebAudioDevice(int sampleRate) : AudioDevice(sampleRate) { webAudioConnect(this, kBufferFrames); }
    ~WebAudioDevice() override { webAudioClose(); }

    void update(float dt) override {
        if (!webAudioRunning()) advanceSeconds(dt);
    }
    bool isNull() const override { return false; }
    std::string describe() const {
        return "audio: WebAudio, " + std::to_string(sampleRate()) + " Hz stereo, " + std::to_string(kBufferFrames) +
               "-frame buffer, started by the first touch";
    }
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(bool silent, std::string* note) {
    if (note) note->clear();
    if (silent) return openSilent(note);
    int rate = webAudioCreate();
    if (rate <= 0) return openSilent(note, "this browser has no WebAudio");
    auto device = std::make_unique<WebAudioDevice>(rate);
    if (note) *note = device->describe();
    return device;
}

}  // namespace sp

// Called by the node's callback: the next `frames` stereo frames into `out`.
extern "C" EMSCRIPTEN_KEEPALIVE void sp_web_audio_render(void* device, float* out, int frames) {
    static_cast<sp::AudioDevice*>(device)->render(out, frames);
}

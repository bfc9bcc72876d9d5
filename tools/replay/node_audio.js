// Prepended to the replay tool's Node.js build: a silent stand-in for the
// browser's audio context, so SDL opens its audio device as in a page and
// every sound loads and gets its handle, as on the other homes (nothing is
// ever heard: a replay only counts what the game asked to play).
if (typeof AudioContext === "undefined") {
  globalThis.AudioContext = class {
    constructor() {
      this.sampleRate = 44100;
      this.destination = {};
      this.currentTime = 0;
      this.state = "running";
    }
    createScriptProcessor() { return { connect() {}, disconnect() {} }; }
    resume() { return Promise.resolve(); }
    suspend() { return Promise.resolve(); }
    close() { return Promise.resolve(); }
  };
}
// SDL asks the page to resume that context on the first key press.
if (typeof document === "undefined") {
  globalThis.document = { getElementById() { return null; }, addEventListener() {}, removeEventListener() {} };
}
if (typeof navigator === "undefined") globalThis.navigator = { userAgent: "node", platform: "node" };
var Module = Module || {};
Module.preRun = (Module.preRun || []).concat(() => { ENV.SDL_AUDIODRIVER = "emscripten"; });

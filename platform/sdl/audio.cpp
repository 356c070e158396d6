// The SDL host's sound player. The device callback copies the current clip
// and, once a few buffers of silence have followed the last sound, waits
// for the next one instead of running: an idle game has no audio wake-ups.
#include "platform/sdl/audio.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/sdl/wav.h"

namespace {

// Sound files larger than this are not read: a game's sound lasts seconds, and a huge file
// would only fill the memory.
constexpr std::streamoff MAX_SOUND_FILE = 64 << 20;

bool ReadSoundFile(const std::string &path, std::vector<std::uint8_t> &bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    std::streamoff size = in.tellg();
    if (size <= 0 || size > MAX_SOUND_FILE)
        return false;
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char *>(bytes.data()), size));
}

SDL_AudioFormat SdlFormat(WavSound::Encoding encoding) {
    switch (encoding) {
    case WavSound::Encoding::Unsigned8:
        return AUDIO_U8;
    case WavSound::Encoding::Signed16:
        return AUDIO_S16LSB;
    case WavSound::Encoding::Signed32:
        return AUDIO_S32LSB;
    case WavSound::Encoding::Float32:
        return AUDIO_F32LSB;
    }
    return AUDIO_S16LSB;
}

// alsa-lib reports a missing or failing device with a dozen lines of its own
// on standard error before SDL gives up on it. SDL already loaded the
// library; its reporter is replaced by a silent one, so a machine without
// sound gets the one line below and nothing more.
extern "C" void SilentAlsaError(const char *, int, const char *, int, const char *, ...) {}

void SilenceAlsa() {
    using Reporter = void (*)(const char *, int, const char *, int, const char *, ...);
    using SetReporter = int (*)(Reporter);
    static bool done = false;
    if (done)
        return;
    done = true;
    void *lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!lib)
        return;
    if (auto set = reinterpret_cast<SetReporter>(dlsym(lib, "snd_lib_error_set_handler")))
        set(&SilentAlsaError);
    dlclose(lib);
}

} // namespace

SoundPlayer::~SoundPlayer() {
    Close();
}

bool SoundPlayer::Open() {
    if (m_state == State::Open)
        return true;
    if (m_state == State::Unavailable)
        return false;
    m_state = State::Unavailable;
    SilenceAlsa();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "quarzel: no sound: %s\n", SDL_GetError());
            return false;
        }
        m_bInitedSubsystem = true;
    }
    if (!OpenDevice())
        return false;
    m_state = State::Open;
    return true;
}

bool SoundPlayer::OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = BUFFER_FRAMES;
    want.callback = &SoundPlayer::Callback;
    want.userdata = this;
    // No changes allowed: SDL converts to the hardware itself if needed, and
    // the clips are kept in exactly this format.
    m_dev = SDL_OpenAudioDevice(nullptr, 0, &want, &m_spec, 0);
    if (m_dev == 0) {
        std::fprintf(stderr, "quarzel: no sound: %s\n", SDL_GetError());
        if (m_bInitedSubsystem)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_bInitedSubsystem = false;
        m_state = State::Unavailable;
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nSilentBuffers = 0;
    }
    SDL_PauseAudioDevice(m_dev, 0);
    m_bResting = false;
    return true;
}

void SoundPlayer::Close() {
    if (m_dev != 0) {
        SDL_CloseAudioDevice(m_dev);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_playing.reset();
        }
        m_dev = 0;
    }
    if (m_bInitedSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_bInitedSubsystem = false;
    if (m_state == State::Open)
        m_state = State::Unavailable;
    m_cache.clear();
}

std::shared_ptr<const SoundPlayer::Clip> SoundPlayer::Load(const std::string &path) {
    ++m_nConversions;
    std::vector<std::uint8_t> file;
    if (!ReadSoundFile(path, file))
        return nullptr;
    std::optional<WavSound> wav = ParseWav(file.data(), file.size());
    if (!wav)
        return nullptr;
    const Uint32 len = static_cast<Uint32>(wav->nBytes);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, SdlFormat(wav->encoding), static_cast<Uint8>(wav->channels),
                          wav->rate, m_spec.format, m_spec.channels, m_spec.freq) < 0)
        return nullptr;
    auto clip = std::make_shared<Clip>();
    clip->bytes.resize(static_cast<size_t>(len) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(clip->bytes.data(), wav->pSamples, len);
    cvt.buf = clip->bytes.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0)
        return nullptr;
    clip->bytes.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len);
    // Whole frames only.
    size_t frame = static_cast<size_t>(SDL_AUDIO_BITSIZE(m_spec.format) / 8) * m_spec.channels;
    clip->bytes.resize(clip->bytes.size() / frame * frame);
    return clip;
}

bool SoundPlayer::Play(const char *fileName) {
    if (!fileName || !*fileName)
        return false;
    struct stat st;
    if (::stat(fileName, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (!Open())
        return false;

    std::int64_t mtime =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    std::int64_t size = static_cast<std::int64_t>(st.st_size);
    CacheEntry &entry = m_cache[fileName];
    if (entry.mtimeNs != mtime || entry.size != size) {
        entry.clip = Load(fileName);
        entry.mtimeNs = mtime;
        entry.size = size;
    }
    if (!entry.clip || entry.clip->bytes.empty())
        return false;

    // A resting device is opened again; the same request gives the same
    // format, which the kept clips are in.
    if (m_bResting && !OpenDevice())
        return false;
    std::shared_ptr<const Clip> old;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        old = std::move(m_playing); // freed here, not on the audio thread
        m_playing = entry.clip;
        m_nPos = 0;
        m_nSilentBuffers = 0;
    }
    return true;
}

bool SoundPlayer::IsPlaying() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_playing != nullptr;
}

bool SoundPlayer::Rest() {
    if (m_state != State::Open || m_bResting)
        return m_bResting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const long silentMs = static_cast<long>(m_nSilentBuffers) * m_spec.samples * 1000L /
                              (m_spec.freq > 0 ? m_spec.freq : 44100);
        if (m_playing || silentMs < REST_AFTER_MS)
            return false;
    }
    // SDL's audio thread goes on waking for a paused device, so a resting
    // device is closed: an idle game then costs no processor time at all.
    SDL_CloseAudioDevice(m_dev);
    m_dev = 0;
    m_bResting = true;
    return true;
}

long SoundPlayer::Fills() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nFills;
}

void SDLCALL SoundPlayer::Callback(void *self, Uint8 *stream, int len) {
    static_cast<SoundPlayer *>(self)->Fill(stream, len);
}

void SoundPlayer::Fill(Uint8 *stream, int len) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nFills;
    size_t n = static_cast<size_t>(len);
    size_t done = 0;
    if (m_playing) {
        size_t left = m_playing->bytes.size() - m_nPos;
        done = left < n ? left : n;
        std::memcpy(stream, m_playing->bytes.data() + m_nPos, done);
        m_nPos += done;
        // The cache still holds the clip, so dropping it here frees nothing
        // unless the file changed meanwhile.
        if (m_nPos >= m_playing->bytes.size())
            m_playing = nullptr;
        m_nSilentBuffers = 0;
    } else {
        ++m_nSilentBuffers;
    }
    if (done < n)
        std::memset(stream + done, m_spec.silence, n - done);
}

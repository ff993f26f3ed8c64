// Links every library of the web prefix into one page and exercises each in the browser: a
// textured and a plain SDL_RenderGeometry quad drawn through WebGL and read back, a PNG through
// SDL_image, text through SDL_ttf, sounds through SDL_mixer, and round trips through zlib, zstd,
// SQLite and libplist. It measures and reports; tools/web/probe-check holds the expected values.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <emscripten.h>
#include <plist/plist.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>
#include <zstd.h>

// Builds one JSON object in a shared static buffer while a run of independent probes exercises
// graphics, text, sound, compression, storage and plist parsing. The main function writes the
// opening brace, runs the probes in turn, closes the brace and hands the text to the page as a
// script element. The probes return nothing: they append their measurements through the small add
// helpers, which all end in the same append. A library that fails leaves an error field or a -1 in
// the object, and control still goes on to the next probe.
enum { kWidth = 64, kHeight = 32, kQuad = 32 };

// The page's result, one JSON object built up field by field.
static char result[8192];

// The buffer must already hold the opening brace: a length of 1 means no field yet, so the first
// field gets no comma. The value is pasted in as it stands, so callers pass finished JSON such as
// a number, an array or a quoted string.
static void add_field(const char* name, const char* json_value) {
    size_t used = strlen(result);
    snprintf(result + used, sizeof result - used, "%s\"%s\": %s", used > 1 ? ", " : "", name, json_value);
}

static void add_string(const char* name, const char* text) {
    char quoted[512];
    size_t out = 0;
    quoted[out++] = '"';
    // One pass writes at most two bytes, and the closing quote and terminator need two more. The
    // last pass can start at 508, ending at 510, so the quote lands at 510 and the terminator at
    // 511, the last byte. Longer text is cut.
    for (const char* c = text; *c && out < sizeof quoted - 3; ++c) {
        if (*c == '"' || *c == '\\') quoted[out++] = '\\';
        // Control characters would be illegal inside a JSON string, so they become question marks.
        // Where char is signed, as under Emscripten, bytes above 127 are negative and go the same
        // way, which keeps the output plain ASCII.
        quoted[out++] = (*c >= ' ') ? *c : '?';
    }
    quoted[out++] = '"';
    quoted[out] = '\0';
    add_field(name, quoted);
}

static void add_int(const char* name, long long value) {
    char text[32];
    snprintf(text, sizeof text, "%lld", value);
    add_field(name, text);
}

static void add_pixel(const char* name, const Uint8* rgba) {
    char text[64];
    snprintf(text, sizeof text, "[%d, %d, %d, %d]", rgba[0], rgba[1], rgba[2], rgba[3]);
    add_field(name, text);
}

// A quad as two triangles; without a texture the vertex colour alone fills it.
static int draw_quad(SDL_Renderer* renderer, SDL_Texture* texture, float left, SDL_Color color) {
    const float right = left + kQuad, bottom = kQuad;
    const SDL_Vertex corners[4] = {
        {{left, 0}, color, {0, 0}},
        {{right, 0}, color, {1, 0}},
        {{right, bottom}, color, {1, 1}},
        {{left, bottom}, color, {0, 1}},
    };
    // Both triangles share the diagonal from corner 0 (top left) to corner 2 (bottom right).
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    return SDL_RenderGeometry(renderer, texture, corners, 4, indices, 6);
}

static void probe_render(void) {
    // Nearest-pixel sampling, so the enlarged texels keep hard edges and flat colours. SDL reads
    // the hint when a texture is created, so it has to come before that.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : NULL;
    if (!renderer) {
        add_string("render_error", SDL_GetError());
        return;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    add_string("renderer", info.name);

    SDL_Surface* image = IMG_Load("/fixture.png");
    if (!image) {
        add_string("image_error", IMG_GetError());
        return;
    }
    add_int("image_width", image->w);
    add_int("image_height", image->h);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
    SDL_FreeSurface(image);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // The vertex colour multiplies the texture, so white leaves the texels as they are.
    const SDL_Color white = {255, 255, 255, 255}, plain = {20, 120, 200, 255};
    // The quads cover x 0 to 31 and 32 to 63, filling the 64 x 32 window side by side.
    if (draw_quad(renderer, texture, 0, white) != 0 || draw_quad(renderer, NULL, kQuad, plain) != 0) {
        add_string("geometry_error", SDL_GetError());
        return;
    }

    // Read back before presenting: the drawing buffer is not kept after the frame.
    static Uint8 pixels[kWidth * kHeight * 4];
    // On a little-endian machine this format lies in memory as R, G, B, A, the order add_pixel
    // prints.
    if (SDL_RenderReadPixels(renderer, NULL, SDL_PIXELFORMAT_ABGR8888, pixels, kWidth * 4) != 0) {
        add_string("read_error", SDL_GetError());
        return;
    }
    // The 2x2 image stretched over the left quad: one 16x16 block per texel; sample the centres.
    const struct {
        const char* name;
        int x, y;
    } samples[] = {{"texel_top_left", 8, 8},
                   {"texel_top_right", 24, 8},
                   {"texel_bottom_left", 8, 24},
                   {"texel_bottom_right", 24, 24},
                   {"plain_quad", 48, 16}};
    for (size_t i = 0; i < sizeof samples / sizeof samples[0]; ++i) {
        // Rows are 64 pixels of 4 bytes: plain_quad at (48, 16) starts at byte (16 x 64 + 48) x 4
        // = 4288.
        add_pixel(samples[i].name, pixels + (samples[i].y * kWidth + samples[i].x) * 4);
    }
    SDL_RenderPresent(renderer);
}

static void probe_text(void) {
    if (TTF_Init() != 0) {
        add_string("ttf_error", TTF_GetError());
        return;
    }
    TTF_Font* font = TTF_OpenFont("/font.ttf", 24);
    if (!font) {
        add_string("ttf_error", TTF_GetError());
        return;
    }
    int width = 0, height = 0;
    TTF_SizeUTF8(font, "Orvandel", &width, &height);
    add_int("text_width", width);
    add_int("text_height", height);
    const SDL_Color black = {0, 0, 0, 255};
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Orvandel", black);
    if (!text) {
        add_string("ttf_error", TTF_GetError());
        return;
    }
    // Glyphs drawn: count the pixels with any coverage.
    long inked = 0;
    SDL_LockSurface(text);
    for (int y = 0; y < text->h; ++y) {
        // The pitch counts bytes and may exceed the visible width, so the row is found by byte
        // arithmetic before the cast to 32-bit pixels.
        const Uint32* row = (const Uint32*)((const Uint8*)text->pixels + y * text->pitch);
        for (int x = 0; x < text->w; ++x) inked += (row[x] & text->format->Amask) != 0;
    }
    SDL_UnlockSurface(text);
    add_int("text_inked_pixels", inked);
    SDL_FreeSurface(text);
    TTF_CloseFont(font);
}

static void probe_sound(void) {
    // The returned value is a bit mask of the decoders that loaded, not a success code.
    add_int("mixer_init", Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG));
    // Decoding needs an open device format; a browser without audio still decodes nothing, and
    // says so rather than failing the page.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        add_string("audio_error", Mix_GetError());
        return;
    }
    // The same file is loaded twice because music is decoded as it streams, while a chunk is
    // decoded whole into the device's format. At 44100 Hz, 16-bit stereo, one second of chunk is
    // 176400 bytes.
    Mix_Music* music = Mix_LoadMUS("/tone.mp3");
    add_int("mp3_type", music ? Mix_GetMusicType(music) : -1);
    // Read here, before the chunk load below can replace the message.
    if (!music) add_string("mp3_error", Mix_GetError());
    Mix_Chunk* chunk = Mix_LoadWAV("/tone.mp3");
    add_int("mp3_chunk_bytes", chunk ? (long long)chunk->alen : -1);
    if (chunk) Mix_FreeChunk(chunk);
    if (music) Mix_FreeMusic(music);
    Mix_CloseAudio();
}

// A text that compresses: the same words over and over, with a counter.
static size_t make_sample(char* out, size_t size) {
    size_t used = 0;
    // A piece is at most 16 characters ("meadow 16 river "), so the 32 spare bytes mean none is
    // cut short. For 16384 bytes the loop stops at 16364. The returned length leaves out the
    // terminator.
    for (int i = 0; used + 32 < size; ++i)
        used += (size_t)snprintf(out + used, size - used, "meadow %d river ", i % 17);
    return used;
}

static void probe_compression(void) {
    static char original[16384], packed[32768], unpacked[16384];
    const size_t length = make_sample(original, sizeof original);
    add_int("sample_bytes", (long long)length);

    // Both lengths go in as buffer capacities and come back as the bytes written.
    uLongf zlib_packed = sizeof packed, zlib_unpacked = sizeof unpacked;
    int zlib_ok = compress2((Bytef*)packed, &zlib_packed, (const Bytef*)original, length, 9) == Z_OK &&
                  uncompress((Bytef*)unpacked, &zlib_unpacked, (const Bytef*)packed, zlib_packed) == Z_OK;
    add_int("zlib_packed_bytes", zlib_ok ? (long long)zlib_packed : -1);
    add_int("zlib_round_trip", zlib_ok && zlib_unpacked == length && memcmp(original, unpacked, length) == 0);

    const size_t zstd_packed = ZSTD_compress(packed, sizeof packed, original, length, 3);
    // A compression error is carried over as the unpacked result, so one check below covers both
    // steps. The buffers are reused, so the zlib comparison has to be done by now.
    const size_t zstd_unpacked =
        ZSTD_isError(zstd_packed) ? zstd_packed : ZSTD_decompress(unpacked, sizeof unpacked, packed, zstd_packed);
    add_int("zstd_packed_bytes", ZSTD_isError(zstd_packed) ? -1 : (long long)zstd_packed);
    add_int("zstd_round_trip",
            !ZSTD_isError(zstd_unpacked) && zstd_unpacked == length && memcmp(original, unpacked, length) == 0);
}

// Called once per row; keeps the first column, so a later row overwrites an earlier one and a NULL
// leaves the buffer alone. The buffer passed in must hold 64 bytes. Returning nonzero would abort
// the query.
static int sqlite_text(void* out, int columns, char** values, char** names) {
    (void)names;
    if (columns > 0 && values[0]) snprintf((char*)out, 64, "%s", values[0]);
    return 0;
}

static void probe_store(void) {
    add_string("sqlite_version", sqlite3_libversion());
    // A file in the page's file system, in the journal mode the game's store asks for.
    sqlite3* db = NULL;
    if (sqlite3_open_v2("/tmp/probe.db", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, NULL) != SQLITE_OK) {
        add_string("sqlite_error", db ? sqlite3_errmsg(db) : "open failed");
        return;
    }
    char journal[64] = "", total[64] = "";
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", sqlite_text, journal, NULL);
    char* error = NULL;
    // Execution stops at the first failing statement. When all succeed the sum is 20 + 22 + 1 =
    // 43.
    if (sqlite3_exec(db,
                     "CREATE TABLE kv(k TEXT PRIMARY KEY, v INTEGER);"
                     "INSERT INTO kv VALUES('a', 20), ('b', 22);"
                     "UPDATE kv SET v = v + 1 WHERE k = 'b';",
                     NULL, NULL, &error) != SQLITE_OK) {
        add_string("sqlite_error", error ? error : "exec failed");
        sqlite3_free(error);
    }
    sqlite3_exec(db, "SELECT sum(v) FROM kv", sqlite_text, total, NULL);
    add_string("sqlite_journal_mode", journal);
    add_string("sqlite_sum", total);
    sqlite3_close_v2(db);
}

static void probe_plist(void) {
    const char* xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\"><dict><key>name</key><string>heron</string>"
        "<key>frames</key><integer>12</integer></dict></plist>";
    plist_t root = NULL;
    plist_from_xml(xml, (uint32_t)strlen(xml), &root);
    if (!root) {
        add_string("plist_error", "not parsed");
        return;
    }
    char* name = NULL;
    uint64_t frames = 0;
    // These nodes still belong to root and go with it; only the string copied out of one is freed
    // separately.
    plist_t name_node = plist_dict_get_item(root, "name"), frames_node = plist_dict_get_item(root, "frames");
    if (name_node) plist_get_string_val(name_node, &name);
    if (frames_node) plist_get_uint_val(frames_node, &frames);
    add_string("plist_name", name ? name : "");
    add_int("plist_frames", (long long)frames);
    free(name);
    plist_free(root);
}

int main(void) {
    strcpy(result, "{");
    // A failed start skips only the probes that need SDL; the other three still run.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        add_string("sdl_error", SDL_GetError());
    } else {
        SDL_version linked;
        SDL_GetVersion(&linked);
        char version[32];
        snprintf(version, sizeof version, "%d.%d.%d", linked.major, linked.minor, linked.patch);
        add_string("sdl_version", version);
        probe_render();
        probe_text();
        probe_sound();
    }
    probe_compression();
    probe_store();
    probe_plist();
    strcat(result, "}");
    // Into the page, where headless Chromium's --dump-dom shows it.
    EM_ASM(
        {
            const out = document.createElement('script');
            out.type = 'application/json';
            out.id = 'probe-result';
            out.textContent = UTF8ToString($0);
            document.body.appendChild(out);
        },
        result);
    // Zero even when probes failed: the outcome is in the JSON, not the exit code.
    return 0;
}

// Runtime helpers SDL's audio and main-loop code call but do not ask the linker for.
mergeInto(LibraryManager.library, {
  akshar_keep_sdl_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  akshar_keep_sdl_helpers: function () {},
});

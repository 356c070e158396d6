/* The FreeType modules the browser build's face renderer compiles in:
   TrueType outlines with their native hinting, and the one-bit renderer the
   game's text uses. Everything else FreeType offers stays out. */
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Module_Class, psnames_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_raster1_renderer_class)

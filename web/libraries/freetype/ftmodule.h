/* The FreeType modules the page's fonts need: TrueType outlines, drawn
 * unhinted with grey antialiasing (the renderer's font options), so neither
 * the hinters nor any other font format. The page carries TrueType files only. */
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
/* EOF */

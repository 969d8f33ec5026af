/*
 * The FreeType modules of the browser build (laid over FreeType's own list by scripts/web): the
 * game reads one TrueType font (an sfnt file) and renders its glyphs as signed distance fields
 * from their outlines, so the other font formats, the hinters and the bitmap renderers stay out
 * of the download.
 */

FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_sdf_renderer_class )

/* EOF */

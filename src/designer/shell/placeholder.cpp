// Main frame of the designer.

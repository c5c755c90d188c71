/** The notice record passed to `setNotification`: exactly `result` and `message`. */
export function newNotification(result: string, message: string): { result: string; message: string } {
  return { result, message };
}

export default newNotification;
